#pragma once

#include <QByteArray>
#include <cstddef>

class CVelmDoc;

// One edit of a document as one undo step. Begun with the undo action and
// its data; Commit records the step. A scope left without Commit (a step
// that failed, an exception) puts the document back as it was at the
// beginning, so a failed edit leaves neither a half-edit nor a step.
//
// Scopes nest: an inner scope joins the outermost, and one that is left
// without Commit takes the whole edit back.
class CEditScope
{
public:
    CEditScope(CVelmDoc &doc, int action, int data1 = 0, int data2 = 0);
    ~CEditScope();
    CEditScope(const CEditScope &) = delete;
    CEditScope &operator=(const CEditScope &) = delete;

    // False when the edit could not be recorded or an inner scope failed:
    // the document is then back as it was.
    bool Commit();
    // The step's data, when it is known only once the edit is made (the id
    // of a new element).
    void SetData(int data1, int data2)
    {
        m_data1 = data1;
        m_data2 = data2;
    }

private:
    void Restore();

    CVelmDoc &m_doc;
    int m_action;
    int m_data1;
    int m_data2;
    bool m_outermost;
    bool m_committed = false;
    // The document's changes noted before the edit, which a failed edit
    // takes back to; or, for a document that notes none, its text.
    bool m_journalled = false;
    size_t m_mark = 0;
    bool m_wasModified = false;
    int m_edited = 0;
    int m_autosavePending = 0;
    // The document's change count at the beginning: a scope that saw no
    // change has nothing to put back.
    quint64 m_changes = 0;
    QByteArray m_before;
};
