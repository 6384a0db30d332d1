/*
 * Shows messages through the current application services under one shared caption, and works out
 * the answer a message gets when nobody answers; CScriptedMessages stands in for those services in
 * tests, logging each message and answering from its queue or else with that default.
 */
#include "platform/MessageBox.h"

#include "platform/StringTable.h"

namespace {
QString g_caption = QStringLiteral("Velm");
} // namespace

QString MessageCaption()
{
    return g_caption;
}
void SetMessageCaption(const QString &caption)
{
    g_caption = caption;
}

int DefaultAnswer(unsigned type)
{
    const unsigned buttons = type & MB_TYPEMASK;
    // MB_DEFBUTTON3 wins over MB_DEFBUTTON2: MB_YESNOCANCEL | MB_DEFBUTTON2 (0x103) picks row 3,
    // column 1, which is IDNO.
    const int defButton = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    static const int answers[][3] = {
        {IDOK, IDOK, IDOK},            // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},    // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},  // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},       // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},           // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL}, // MB_RETRYCANCEL
    };
    // Button codes 6 to 15 have no row and answer IDOK.
    if (buttons > MB_RETRYCANCEL)
        return IDOK;
    return answers[buttons][defButton];
}

int VelmMessageBox(const QString &text, unsigned type)
{
    return AppServices().ShowMessage(text, g_caption, type);
}

int VelmMessageBox(unsigned stringId, unsigned type)
{
    QString text = LoadString(stringId);
    // An id without text shows its number instead.
    if (text.isEmpty())
        text = QString::number(stringId);
    return VelmMessageBox(text, type);
}

int CScriptedMessages::ShowMessage(const QString &text, const QString &caption, unsigned type)
{
    int answer = DefaultAnswer(type);
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    m_shown.push_back({text, caption, type, answer});
    return answer;
}
