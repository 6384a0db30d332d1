#pragma once

#include "platform/DocumentNotifier.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <array>
#include <pugixml.hpp>

class CCatalogCursor;
class CDocumentBase;
class QLabel;
class QLineEdit;

// The language bar's form (254): an element's names in Latvian, English and
// Russian ("name_1062", "name_1033", "name_1049"). The names of a
// document's element can be edited, except the one in the interface
// language, which the element's own name field edits; a catalogue record's
// are shown read-only.
//
// The form keeps the element's document and id, not the node: leaving an
// edit looks the element up again and writes only while it is still in
// that document, and the write marks that document, whichever is active.
class CLanguageBarForm : public QWidget
{
    Q_OBJECT
public:
    // What is shown, by the caption it puts above the names.
    enum Kind { kNormsRecord = 1, kEstimateItem = 2, kCostRecord = 3 };

    Q_INVOKABLE explicit CLanguageBarForm(QWidget *parent = nullptr);

    // An element of a document (none: empty edits), editable.
    void ShowNode(pugi::xml_node node, int kind);
    // A catalogue record, read-only.
    void ShowRecord(CCatalogCursor &record, int kind);
    // Writes the edit (0 Latvian, 1 English, 2 Russian) into the element
    // shown, when it is still there and the text differs.
    void OnKillFocusName(int index);

    QLineEdit *GetNameEdit(int index) const;
    QLabel *GetKindLabel() const { return m_kind; }
    // The document of the element shown and the element's id; none and 0
    // for a catalogue record or nothing.
    CDocumentBase *GetShownDocument() const;
    int GetShownId() const { return m_nId; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnInitialUpdate();
    void SetKindCaption(int kind);
    void ClearShown();
    pugi::xml_node FindShownElement() const;

    QLabel *m_kind = nullptr;
    std::array<QLineEdit *, 3> m_edits{};
    CDocumentBase *m_pDocument = nullptr;
    // Cleared when the document goes.
    QPointer<CDocumentNotifier> m_documentAlive;
    int m_nId = 0;
    QByteArray m_tag;
};
