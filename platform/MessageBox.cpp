#include "platform/MessageBox.h"

#include "platform/StringTable.h"

#include <cstdio>

namespace {
IMessageHandler *g_handler = nullptr;
QString g_caption = QStringLiteral("Velm");
} // namespace

void SetMessageHandler(IMessageHandler *handler) { g_handler = handler; }
IMessageHandler *CurrentMessageHandler() { return g_handler; }

QString MessageCaption() { return g_caption; }
void SetMessageCaption(const QString &caption) { g_caption = caption; }

int DefaultAnswer(unsigned type)
{
    const unsigned buttons = type & MB_TYPEMASK;
    const int defButton = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    static const int answers[][3] = {
        {IDOK, IDOK, IDOK},            // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},    // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},  // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},       // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},           // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL}, // MB_RETRYCANCEL
    };
    if (buttons > MB_RETRYCANCEL)
        return IDOK;
    return answers[buttons][defButton];
}

int VelmMessageBox(const QString &text, unsigned type)
{
    if (g_handler)
        return g_handler->Show(text, g_caption, type);
    std::fprintf(stderr, "%s: %s\n", qPrintable(g_caption), qPrintable(text));
    return DefaultAnswer(type);
}

int VelmMessageBox(unsigned stringId, unsigned type)
{
    QString text = LoadString(stringId);
    if (text.isEmpty())
        text = QString::number(stringId);
    return VelmMessageBox(text, type);
}

CScriptedMessages::CScriptedMessages() : m_previous(CurrentMessageHandler()) { SetMessageHandler(this); }

CScriptedMessages::~CScriptedMessages() { SetMessageHandler(m_previous); }

int CScriptedMessages::Show(const QString &text, const QString &caption, unsigned type)
{
    int answer = DefaultAnswer(type);
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    m_shown.push_back({text, caption, type, answer});
    return answer;
}
