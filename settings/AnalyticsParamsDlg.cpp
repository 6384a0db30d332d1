/*
 * A dialog that edits the analytics heading fields and the two tables of free lines through
 * CAnalyticsParams. DoModal runs OnInitDialog, which loads the active document's general/analytics
 * element, and then shows the dialog. The tabs pick line type 0 or 1. Cell edits are written to
 * the document as each one ends, while the heading fields are stored only on OK or a tab change,
 * and only when both numbers read. Every command first ends an open cell edit, so its text lands
 * before the rows change.
 */
#include "settings/AnalyticsParamsDlg.h"

#include "core/Language.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "docdialogs/DialogToolbar.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "settings/SettingsIds.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Offset 0 is the title, 1 to 3 the field labels, 4 the group caption, and 5 and 6 the coefficient
// headings.
QString Text(unsigned offset)
{
    return LoadString(kIdsAnalyticsParamsDlg + offset);
}

// The object name is the control id in decimal.
QLineEdit *Field(QWidget *parent, int id)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::number(id));
    return field;
}

} // namespace

CAnalyticsParamsDlg::CAnalyticsParamsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kIddAnalyticsParams));
    setWindowTitle(Text(0));
    setSizeGripEnabled(true);

    m_pNumber = Field(this, kIdcAnalyticsNumber);
    m_pPart = Field(this, kIdcAnalyticsPart);
    m_pAlternative = Field(this, kIdcAnalyticsAlternative);
    auto *coefficients = new QGroupBox(Text(4), this);
    coefficients->setObjectName(QString::number(kIdcAnalyticsCoefficients));
    m_pSquare = Field(coefficients, kIdcAnalyticsSquare);
    m_pSquareDesc = Field(coefficients, kIdcAnalyticsSquareDesc);
    m_pSquare2 = Field(coefficients, kIdcAnalyticsSquare2);
    m_pSquareDesc2 = Field(coefficients, kIdcAnalyticsSquareDesc2);

    m_pTabs = new QTabBar(this);
    m_pTabs->setObjectName(QString::number(kIdcAnalyticsTabs));
    m_pTabs->setExpanding(false);

    m_pList = new CListCtrlEx(this);
    m_pList->setObjectName(QString::number(kIdcAnalyticsLines));
    m_pList->SetListStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS);
    m_pList->SetEmptyText(kIdsListEmptyHint);
    // Column 0 gets flag 1, which EditCell treats as not editable.
    m_pList->InsertColumn(0, LoadString(kIdsColLineType), LVCFMT_LEFT, 40);
    m_pList->SetColumnFlags(0, 1);
    // Columns 1 to 10 hold line columns 0 to 9 and are headed A to J; their flags leave bit 0
    // clear, so they can be edited.
    for (int c = 1; c <= CAnalyticsParams::kLineColumns; ++c) {
        m_pList->InsertColumn(c, QString(QChar(u'A' + (c - 1))), LVCFMT_LEFT, 50);
        m_pList->SetColumnFlags(c, 0x102);
    }
    // The filter turns Delete and Alt+Up/Down on the list into toolbar commands.
    m_pList->installEventFilter(this);
    connect(m_pList, &CListCtrlExHelper::BeginLabelEdit, this,
            [this](int row, int column, const QString &, int) { EditCell(row, column); });
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CAnalyticsParamsDlg::UpdateToolbar);

    QToolBar *toolbar = MakeDialogToolbar(
        this, kIdToolbarAnalyticsParams,
        {{kCmdAnalyticsNewRow, kIdToolbarOverheadLines, kCmdNewOverheadLine, unsigned(kCmdAnalyticsNewRow)},
         {},
         {kCmdAnalyticsMoveUp, kIdToolbarOverheadLines, kCmdOverheadLineUp, unsigned(kCmdAnalyticsMoveUp)},
         {kCmdAnalyticsMoveDown, kIdToolbarOverheadLines, kCmdOverheadLineDown, unsigned(kCmdAnalyticsMoveDown)},
         {},
         {kCmdAnalyticsDeleteRow, kIdToolbarOverheadLines, kCmdDeleteOverheadLines, unsigned(kCmdAnalyticsDeleteRow)}},
        m_actions, [this](int command) { OnCommand(command); });

    // The special input font goes only to the part and alternative fields and the list.
    QFont inputFont;
    int specialFont = 0;
    CreateInputFont(inputFont, specialFont);
    if (specialFont) {
        m_pPart->setFont(inputFont);
        m_pAlternative->setFont(inputFont);
        m_pList->setFont(inputFont);
    }

    auto *fields = new QGridLayout;
    const auto label = [this](unsigned offset, QWidget *buddy) {
        auto *l = new QLabel(Text(offset), buddy->parentWidget());
        l->setBuddy(buddy);
        return l;
    };
    fields->addWidget(label(1, m_pNumber), 0, 0);
    fields->addWidget(m_pNumber, 0, 1);
    fields->addWidget(label(2, m_pPart), 1, 0);
    fields->addWidget(m_pPart, 1, 1);
    fields->addWidget(label(3, m_pAlternative), 2, 0);
    fields->addWidget(m_pAlternative, 2, 1);
    auto *squares = new QGridLayout(coefficients);
    squares->addWidget(label(5, m_pSquare), 0, 0);
    squares->addWidget(label(6, m_pSquareDesc), 0, 1);
    squares->addWidget(m_pSquare, 1, 0);
    squares->addWidget(m_pSquareDesc, 1, 1);
    squares->addWidget(m_pSquare2, 2, 0);
    squares->addWidget(m_pSquareDesc2, 2, 1);
    squares->setColumnStretch(1, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(LoadString(kIdsOk), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QString::number(IDOK));
    QPushButton *cancel = buttons->addButton(LoadString(kIdsCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QString::number(IDCANCEL));
    connect(ok, &QPushButton::clicked, this, &CAnalyticsParamsDlg::OnOk);
    // Cancel still ends an open cell edit; lines committed earlier stay in the document, since
    // only the heading fields wait for OK.
    connect(cancel, &QPushButton::clicked, this, [this] {
        EndCellEdit();
        reject();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(coefficients);
    layout->addWidget(m_pTabs);
    layout->addWidget(m_pList, 1);
    layout->addWidget(toolbar);
    layout->addWidget(buttons);
    resize(560, 460);
    new CDialogPlacement(this, kIddAnalyticsParams);
}

// Disconnecting keeps a surviving editor from calling OnEditEnded on a destroyed dialog.
CAnalyticsParamsDlg::~CAnalyticsParamsDlg()
{
    if (m_editor)
        m_editor->disconnect(this);
}

QAction *CAnalyticsParamsDlg::Command(int command) const
{
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

// Without an active document the params hold no element, so the fields stay empty, there are no
// lines and every write fails. The tabs and their signal are set up once, so calling this again
// adds neither.
void CAnalyticsParamsDlg::OnInitDialog()
{
    const XmlDocPtr dom = GetActiveXml();
    m_params = CAnalyticsParams(dom ? XmlSelectFirst(*dom, "//general/analytics") : pugi::xml_node());
    const AnalyticsParamsFields fields = m_params.ReadFields();
    m_pNumber->setText(fields.number);
    m_pPart->setText(fields.part);
    m_pAlternative->setText(fields.alternative);
    m_pSquare->setText(VariantNumberText(fields.square));
    m_pSquareDesc->setText(fields.squareDesc);
    m_pSquare2->setText(VariantNumberText(fields.square2));
    m_pSquareDesc2->setText(fields.squareDesc2);
    if (m_pTabs->count() == 0) {
        m_pTabs->addTab(LoadString(kIdsAnalyticsVersionTab));
        m_pTabs->addTab(LoadString(kIdsAnalyticsNotesTab));
        connect(m_pTabs, &QTabBar::currentChanged, this, &CAnalyticsParamsDlg::OnTabChanged);
    }
    m_pTabs->setCurrentIndex(0);
    m_params.SetType(0);
    FillList();
}

int CAnalyticsParamsDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

// A comma counts as the decimal point, so "1,5" reads 1.5. An empty field is not a number, so it
// also shows the warning and blocks storing.
bool CAnalyticsParamsDlg::ReadNumber(QLineEdit *field, double &value)
{
    QString text = field->text().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = text.toDouble(&ok);
    if (ok)
        return true;
    VelmMessageBox(kIdsEnterNumber, MB_OK | MB_ICONWARNING);
    field->setFocus();
    field->selectAll();
    return false;
}

// Both numbers are checked before any field is built, so a bad number stores nothing.
bool CAnalyticsParamsDlg::StoreFields()
{
    AnalyticsParamsFields fields;
    if (!ReadNumber(m_pSquare, fields.square) || !ReadNumber(m_pSquare2, fields.square2))
        return false;
    fields.number = m_pNumber->text();
    fields.part = m_pPart->text();
    fields.alternative = m_pAlternative->text();
    fields.squareDesc = m_pSquareDesc->text();
    fields.squareDesc2 = m_pSquareDesc2->text();
    m_params.StoreFields(fields);
    return true;
}

void CAnalyticsParamsDlg::OnOk()
{
    EndCellEdit();
    if (StoreFields())
        accept();
}

// The same type means nothing to switch. When storing fails, the tab is put back with its signals
// blocked, so this handler does not run again.
void CAnalyticsParamsDlg::OnTabChanged(int index)
{
    EndCellEdit();
    if (index == m_params.GetType())
        return;
    if (!StoreFields()) {
        // The lines stay those of the previous tab, and so does the tab.
        const QSignalBlocker block(m_pTabs);
        m_pTabs->setCurrentIndex(m_params.GetType());
        return;
    }
    m_params.SetType(index);
    FillList();
}

// Item data holds the line's order, which later edits use to find the line; column 0 stays empty.
void CAnalyticsParamsDlg::FillList()
{
    m_pList->DeleteAllItems();
    const std::vector<int> &rows = m_params.Rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        const int row = m_pList->InsertItem(int(r), QString());
        m_pList->SetItemData(row, rows[r]);
        const pugi::xml_node line = m_params.FindLine(rows[r]);
        for (int c = 0; c < CAnalyticsParams::kLineColumns; ++c)
            m_pList->SetItemText(row, c + 1, CAnalyticsParams::LineText(line, c));
    }
    UpdateToolbar();
}

// Delete needs any row. Moving needs exactly one selected row among at least two, and not the
// first row for up or the last row for down.
void CAnalyticsParamsDlg::UpdateToolbar()
{
    const int count = m_pList->GetItemCount();
    const int row = m_pList->GetFirstSelectedItem();
    const bool one = m_pList->GetSelectedCount() == 1 && count > 1 && row >= 0;
    if (QAction *a = Command(kCmdAnalyticsDeleteRow))
        a->setEnabled(count > 0);
    if (QAction *a = Command(kCmdAnalyticsMoveUp))
        a->setEnabled(one && row > 0);
    if (QAction *a = Command(kCmdAnalyticsMoveDown))
        a->setEnabled(one && row < count - 1);
}

void CAnalyticsParamsDlg::OnCommand(int command)
{
    EndCellEdit();
    if (command == kCmdAnalyticsNewRow)
        OnNewLine();
    else if (command == kCmdAnalyticsDeleteRow)
        OnDeleteLine();
    else if (command == kCmdAnalyticsMoveUp)
        OnMove(-1);
    else if (command == kCmdAnalyticsMoveDown)
        OnMove(1);
    UpdateToolbar();
}

// The new row is selected and editing goes to column 1, the first text column.
void CAnalyticsParamsDlg::OnNewLine()
{
    EndCellEdit();
    const int order = m_params.NewLine();
    if (order < 0)
        return;
    const int row = m_pList->InsertItem(m_pList->GetItemCount(), QString());
    m_pList->SetItemData(row, order);
    ListCtrlSelectItem(m_pList, row, true);
    m_pList->SetEditColumn(1);
    UpdateToolbar();
}

// One selected row and a confirmation are required. After DeleteLine, the item data of the
// following rows is refreshed from the renumbered orders, and the selection stays at the same
// index or falls back to the last row.
void CAnalyticsParamsDlg::OnDeleteLine()
{
    EndCellEdit();
    const int row = m_pList->GetFirstSelectedItem();
    if (m_pList->GetSelectedCount() != 1 || row < 0 || !m_params.GetElement())
        return;
    if (VelmMessageBox(kIdsDeleteCurrentEntry, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!m_params.DeleteLine(row))
        return;
    m_pList->DeleteItem(row);
    for (int r = row; r < m_pList->GetItemCount(); ++r)
        m_pList->SetItemData(r, m_params.Rows()[size_t(r)]);
    if (m_pList->GetItemCount() > 0)
        ListCtrlSelectItem(m_pList, std::min(row, m_pList->GetItemCount() - 1), true);
    UpdateToolbar();
}

// The whole list is refilled because two lines traded orders, and the selection follows the moved
// line to row + step.
void CAnalyticsParamsDlg::OnMove(int step)
{
    EndCellEdit();
    const int row = m_pList->GetFirstSelectedItem();
    if (m_pList->GetSelectedCount() != 1 || row < 0)
        return;
    if (!m_params.MoveLine(row, step))
        return;
    FillList();
    ListCtrlSelectItem(m_pList, row + step, true);
    UpdateToolbar();
}

// The cell must lie in columns 1 to 10, have flag bit 0 clear, and belong to a line that still
// exists. Otherwise no editor opens and the result is false.
bool CAnalyticsParamsDlg::EditCell(int row, int column)
{
    EndCellEdit();
    if (row < 0 || row >= m_pList->GetItemCount() || column < 1 || column > CAnalyticsParams::kLineColumns)
        return false;
    if ((m_pList->GetColumnFlags(column) & 1) || !m_params.FindLine(int(m_pList->GetItemData(row))))
        return false;
    QRect rect;
    if (!m_pList->GetEditRect(rect, row, column))
        return false;
    auto *editor = new CInPlaceEdit(m_pList->viewport(), rect, ES_LEFT, kIdcAnalyticsLines, row, column,
                                    m_pList->GetItemText(row, column), VK_RETURN);
    connect(editor, &CInPlaceEdit::EditEnded, this, &CAnalyticsParamsDlg::OnEditEnded);
    m_editor = editor;
    return true;
}

// Focus moves to the list, and the editor reports its end through OnEditEnded. m_editor is checked
// again because moving the focus may already have run OnEditEnded, which clears it.
void CAnalyticsParamsDlg::EndCellEdit()
{
    if (!m_editor)
        return;
    m_pList->setFocus();
    if (m_editor)
        m_editor->clearFocus();
}

// Escape discards the text. A failed commit stops here; otherwise Tab or Return moves editing on
// to the next column.
void CAnalyticsParamsDlg::OnEditEnded(const InPlaceEditNotify &notify)
{
    m_editor = nullptr;
    if (notify.endKey == VK_ESCAPE)
        return;
    if (!CommitCell(notify.item, notify.subItem, notify.text))
        return;
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_pList->MoveEditColumn(1);
}

// List column c maps to line column c - 1, and the list text changes only after the document write
// succeeds.
bool CAnalyticsParamsDlg::CommitCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_pList->GetItemCount() || column < 1 || column > CAnalyticsParams::kLineColumns)
        return false;
    if (!m_params.SetLineText(int(m_pList->GetItemData(row)), column - 1, text))
        return false;
    m_pList->SetItemText(row, column, text);
    return true;
}

// The keypad modifier is dropped, so keypad arrows also work. Handled keys are consumed, and all
// others go on to QDialog.
bool CAnalyticsParamsDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pList && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        int command = 0;
        if (key->key() == Qt::Key_Delete && mods == Qt::NoModifier)
            command = kCmdAnalyticsDeleteRow;
        else if (key->key() == Qt::Key_Up && mods == Qt::AltModifier)
            command = kCmdAnalyticsMoveUp;
        else if (key->key() == Qt::Key_Down && mods == Qt::AltModifier)
            command = kCmdAnalyticsMoveDown;
        if (command) {
            OnCommand(command);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
