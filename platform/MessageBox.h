#pragma once

#include "platform/AppServices.h"

#include <QString>
#include <deque>
#include <vector>

// Buttons and icons of a message, and the answers, with the values the
// system's stored settings and callers use.
enum MessageType : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};

enum MessageAnswer : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// The program's title, used as the caption of its messages.
QString MessageCaption();
void SetMessageCaption(const QString &caption);

int VelmMessageBox(const QString &text, unsigned type = MB_OK);
int VelmMessageBox(unsigned stringId, unsigned type = MB_OK);

// The answer a message takes when nobody answers it.
int DefaultAnswer(unsigned type);

// For tests: records every message and answers from a queue (the default
// answer when the queue is empty), for its lifetime.
class CScriptedMessages : public CAppServicesScope
{
public:
    struct Shown
    {
        QString text;
        QString caption;
        unsigned type = 0;
        int answer = 0;
    };

    void Answer(int answer) { m_answers.push_back(answer); }
    const std::vector<Shown> &Messages() const { return m_shown; }
    int Count() const { return int(m_shown.size()); }
    QString LastText() const { return m_shown.empty() ? QString() : m_shown.back().text; }
    void Clear() { m_shown.clear(); }

    int ShowMessage(const QString &text, const QString &caption, unsigned type) override;

private:
    std::deque<int> m_answers;
    std::vector<Shown> m_shown;
};
