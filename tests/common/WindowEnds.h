#pragma once

// Listens, for its scope, for the program's word that a slot of a window
// was reached after the window's own destructor had run (category
// "velm.windows"); every message is handed on as before.

#include <QLoggingCategory>
#include <QStringList>

class CWindowEndListener
{
public:
    CWindowEndListener()
    {
        Heard().clear();
        s_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (context.category && qstrcmp(context.category, "velm.windows") == 0)
                Heard() << text;
            if (s_previous)
                s_previous(type, context, text);
        });
    }
    ~CWindowEndListener() { qInstallMessageHandler(s_previous); }
    CWindowEndListener(const CWindowEndListener &) = delete;
    CWindowEndListener &operator=(const CWindowEndListener &) = delete;

    static QStringList &Heard()
    {
        static QStringList heard;
        return heard;
    }

private:
    static inline QtMessageHandler s_previous = nullptr;
};
