/*
 * Builds the language bar: a kind caption and three labelled name edits in a grid. The bar is
 * filled from a document element or from a catalogue record, and a changed name is written back
 * when its edit loses the focus. ShowNode remembers the element's document, id and tag rather than
 * the node itself. The event filter catches each edit's focus-out, and OnKillFocusName finds the
 * element again through FindShownElement before writing. m_documentAlive tracks the document's
 * notifier, so a document that has gone makes the lookup find nothing.
 */
#include "shell/controls/LanguageBarForm.h"

#include "core/CatalogCursor.h"
#include "core/Language.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/DocumentBase.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/ResourceIds.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Index i is the same language in both arrays, in edit order: Latvian, English, Russian.
constexpr const char *kNameAttrs[3] = {"name_1062", "name_1033", "name_1049"};
constexpr int kLanguages[3] = {kLcidLatvian, kLcidEnglish, kLcidRussian};

} // namespace

CLanguageBarForm::CLanguageBarForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QString::number(kIddLanguageBar));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setHorizontalSpacing(4);
    m_kind = new QLabel(QStringLiteral(" "), this);
    m_kind->setObjectName(QString::number(kIdcLanguageKind));
    grid->addWidget(m_kind, 0, 0, 1, 2);
    // Language codes, the same in every interface language.
    const char *codes[3] = {"LV", "EN", "RU"};
    const int labelIds[3] = {kIdcLanguageLabelLv, kIdcLanguageLabelEn, kIdcLanguageLabelRu};
    const int editIds[3] = {kIdcLanguageNameLv, kIdcLanguageNameEn, kIdcLanguageNameRu};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(QLatin1String(codes[i]), this);
        label->setObjectName(QString::number(labelIds[i]));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::number(editIds[i]));
        edit->setEnabled(false);
        // Filtering the edits here lets the form see their FocusOut without subclassing QLineEdit.
        edit->installEventFilter(this);
        label->setBuddy(edit);
        grid->addWidget(label, i + 1, 0);
        grid->addWidget(edit, i + 1, 1);
        m_edits[size_t(i)] = edit;
    }
    grid->setColumnStretch(1, 1);
    // Row 4, below the three name rows, takes the spare height, so the edits stay at the top.
    grid->setRowStretch(4, 1);
    OnInitialUpdate();
}

void CLanguageBarForm::OnInitialUpdate()
{
    QFont font;
    int special = 0;
    // The edits get the input font only when CreateInputFont sets special; otherwise they keep the
    // default font.
    CreateInputFont(font, special);
    if (special)
        for (QLineEdit *edit : m_edits)
            edit->setFont(font);
}

QLineEdit *CLanguageBarForm::GetNameEdit(int index) const
{
    return index >= 0 && index < 3 ? m_edits[size_t(index)] : nullptr;
}

CDocumentBase *CLanguageBarForm::GetShownDocument() const
{
    return m_documentAlive ? m_pDocument : nullptr;
}

void CLanguageBarForm::SetKindCaption(int kind)
{
    unsigned id = 0;
    switch (kind) {
    case kNormsRecord:
        id = kIdsNormsRecord;
        break;
    case kEstimateItem:
        id = kIdsEstimateItem;
        break;
    case kCostRecord:
        id = kIdsCostRecord;
        break;
    default:
        break;
    }
    m_kind->setText(id ? LoadString(id) : QString());
}

void CLanguageBarForm::ClearShown()
{
    m_pDocument = nullptr;
    // The QPointer is cleared along with the raw pointer, so FindShownElement cannot reach a
    // document left over from the previous ShowNode.
    m_documentAlive.clear();
    m_nId = 0;
    m_tag.clear();
}

void CLanguageBarForm::ShowNode(pugi::xml_node node, int kind)
{
    ClearShown();
    if (node) {
        // A node with no owning document leaves m_documentAlive empty, so nothing it shows can be
        // written back.
        m_pDocument = CDocumentBase::FindOwner(node);
        if (m_pDocument)
            m_documentAlive = &m_pDocument->Notifier();
        // The id and the tag are what FindShownElement searches by; an id of 0 means nothing will
        // be written.
        m_nId = NoticeId(node);
        m_tag = QByteArray(node.name());
    }
    SetKindCaption(kind);
    for (int i = 0; i < 3; ++i) {
        QLineEdit *edit = m_edits[size_t(i)];
        edit->clear();
        // The name in the interface language is the element's own name field.
        edit->setEnabled(kLanguages[i] != g_nUiLcid);
        QString text;
        if (node && XmlGetAttr(node, kNameAttrs[i], text))
            edit->setText(text);
    }
}

void CLanguageBarForm::ShowRecord(CCatalogCursor &record, int kind)
{
    ClearShown();
    // The edits are disabled before they are filled, so a record's names stay read-only.
    // ClearShown also left no document, so FindShownElement finds nothing.
    for (QLineEdit *edit : m_edits)
        edit->setEnabled(false);
    SetKindCaption(kind);
    for (int i = 0; i < 3; ++i) {
        QLineEdit *edit = m_edits[size_t(i)];
        edit->clear();
        QString text;
        if (record.GetField(kNameAttrs[i], text))
            edit->setText(text);
    }
}

pugi::xml_node CLanguageBarForm::FindShownElement() const
{
    // A null QPointer means the document's notifier has gone.
    if (!m_documentAlive || m_nId == 0)
        return {};
    const XmlDocPtr dom = m_pDocument->GetDom();
    if (!dom)
        return {};
    // A CVelmDoc's node cache answers without an XPath search; a cached node whose tag differs
    // gives no element rather than a search.
    if (auto *doc = dynamic_cast<CVelmDoc *>(m_pDocument))
        if (const CNodeInfo *info = doc->FindCachedNode(m_nId))
            return m_tag == info->m_node.name() ? info->m_node : pugi::xml_node();
    // Example: the tag "item" with id 42 gives the query //item[@id=$id], with $id bound to "42".
    const QByteArray query = "//" + m_tag + "[@id=$id]";
    return XmlSelectNode(*dom, query.constData(), {{"id", QString::number(m_nId)}});
}

void CLanguageBarForm::OnKillFocusName(int index)
{
    QLineEdit *edit = GetNameEdit(index);
    // A disabled edit is never written: the interface-language edit, or any edit while a record is
    // shown.
    if (!edit || !edit->isEnabled())
        return;
    const pugi::xml_node element = FindShownElement();
    if (!element)
        return;
    // An absent name and an empty edit are the same: nothing to write.
    const char *attr = kNameAttrs[index];
    if (XmlAttr(element, attr) == edit->text())
        return;
    // Marks the element's own document.
    XmlSetAttr(element, attr, edit->text(), true);
}

bool CLanguageBarForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only the three edits are checked, so a focus-out of any other watched object is just passed
    // on.
    if (event->type() == QEvent::FocusOut)
        for (int i = 0; i < 3; ++i)
            if (watched == m_edits[size_t(i)])
                OnKillFocusName(i);
    // The base result is returned, so the edit still handles its own focus-out.
    return QWidget::eventFilter(watched, event);
}
