/*
 * Compares the cost records (subitem elements) under an estimate node with the main price database
 * and lets the user choose which differing records take the database price. FindPriceDifferences
 * must run first: it keeps every examined node in m_nodes and each difference in m_differences.
 * FillList shows the differences that pass the profile switches, and accept writes the ticked ones
 * back into the XML and, if allowed, into the norm records. DoModal initialises the dialog once
 * and skips it when the filtered list is empty. RunPriceSyncForView drives the dialog for the
 * view's command, and CPriceSyncForDrop wraps it behind IPriceSync for drops.
 */
#include "exchange/gui/PriceSyncDlg.h"

#include "catalog/PriceLookup.h"
#include "catalog/gui/PriceSync.h"
#include "core/CatalogCursor.h"
#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/ResourceMatching.h"
#include "core/ResourceStrings.h"
#include "core/XmlHelpers.h"
#include "document/NodeInfo.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "exchange/WebStringIds.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>
#include <tuple>

namespace {

// Texts of the dialog from its caption's id on.
enum PriceSyncText {
    // Each value is an offset added to kIdsPriceSyncDlg by DlgText; the caption is offset 0, so
    // this order must follow the string table. For example, TextOk is 12.
    TextSyncLabel = 1,
    TextLabour,
    TextMaterials,
    TextMachinery,
    TextOther,
    TextSkipDefaultNames,
    TextKeepFormulas,
    TextSaveInNorms,
    TextDontShow,
    TextSelectAll,
    TextClearAll,
    TextOk,
    TextCancel,
    TextExplanation,
};

QString DlgText(int text)
{
    return LoadString(kIdsPriceSyncDlg + unsigned(text));
}

// Pairs a check box's object name with the profile key that holds its state; ReadSwitches and
// StoreSwitches both walk kSwitches, so reading and writing always use the same pairs.
struct Switch
{
    int control;
    const char *profile;
};
// The six switches in the profile, by their check box.
constexpr Switch kSwitches[] = {
    {1403, "sync_prices_mat"}, {1404, "sync_prices_sal"},          {1406, "sync_prices_amo"},
    {1407, "sync_prices_oth"}, {1689, "sync_prices_no_default_name"}, {1551, "sync_prices_preserve_formulas"},
};

// The check box of a cost kind's switch; 0 for a kind that is never shown.
int KindSwitch(int kind)
{
    // A record of type 32 is listed only while box 1404 is ticked; any type other than the four
    // shown here gives 0, and FillList drops it.
    switch (kind) {
    case 64:
        return 1403;
    case 32:
        return 1404;
    case 128:
        return 1406;
    case 256:
        return 1407;
    default:
        return 0;
    }
}

// What the database lookup of a record depends on: records that agree here
// find the same resource.
QString LookupKey(pugi::xml_node subitem)
{
    // Each attribute adds "+value" when present or "-" when absent, then the character 0x1F as a
    // separator. An absent attribute and an empty one therefore give different keys, and
    // neighbouring values cannot run together.
    QString key;
    for (const char *name : {"code", "provider_id", "code_KQN_global", "id_db_exp", "id_db", "type", "name",
                             "subitem_aux"}) {
        const pugi::xml_attribute a = subitem.attribute(name);
        key += a ? QLatin1Char('+') + QString::fromUtf8(a.value()) : QStringLiteral("-");
        key += QChar(0x1F);
    }
    return key;
}

// One cached database answer: whether a price row was picked, and that row's price and group.
struct Lookup
{
    bool found = false;
    double price = 0;
    int group = 0;
};

} // namespace

CPriceSyncDlg::CPriceSyncDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(LoadString(kIdsPriceSyncDlg));
    setSizeGripEnabled(true);

    auto *explanation = new QLabel(DlgText(TextExplanation), this);
    explanation->setObjectName(QStringLiteral("1088"));
    explanation->setWordWrap(true);
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QStringLiteral("1041"));
    auto *syncLabel = new QLabel(DlgText(TextSyncLabel), this);
    syncLabel->setObjectName(QStringLiteral("1405"));

    const auto box = [this](int id, int text) {
        auto *check = new QCheckBox(DlgText(text), this);
        check->setObjectName(QString::number(id));
        return check;
    };
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(syncLabel);
    // Each click on a cost-kind box stores all switches to the profile and rebuilds the list under
    // the new filter.
    for (const auto &[id, text] : {std::pair{1404, TextLabour}, std::pair{1403, TextMaterials},
                                   std::pair{1406, TextMachinery}, std::pair{1407, TextOther}}) {
        QCheckBox *check = box(id, text);
        kinds->addWidget(check);
        connect(check, &QCheckBox::clicked, this, [this] {
            StoreSwitches();
            FillList();
        });
    }
    kinds->addStretch(1);
    // The label's buddy is the labour box, the first box in its row.
    syncLabel->setBuddy(Box(1404));
    QCheckBox *skipDefault = box(1689, TextSkipDefaultNames);
    connect(skipDefault, &QCheckBox::clicked, this, [this] {
        StoreSwitches();
        FillList();
    });

    auto *buttons = new QHBoxLayout;
    for (const auto &[id, text] : {std::pair{1331, TextSelectAll}, std::pair{1332, TextClearAll}}) {
        auto *button = new QPushButton(DlgText(text), this);
        button->setObjectName(QString::number(id));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        // id is copied into the lambda: 1331 ticks every row and 1332 clears every row.
        connect(button, &QPushButton::clicked, this, [this, id = id] { SetAllChecks(id == 1331); });
    }
    buttons->addStretch(1);
    auto *ok = new QPushButton(DlgText(TextOk), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(DlgText(TextCancel), this);
    cancel->setObjectName(QStringLiteral("2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(m_list, 1);
    layout->addLayout(kinds);
    layout->addWidget(skipDefault);
    // The keep-formulas, save-in-norms and don't-show boxes do not filter the list; they are read
    // only in accept and reject.
    layout->addWidget(box(1551, TextKeepFormulas));
    layout->addWidget(box(1333, TextSaveInNorms));
    layout->addWidget(box(1398, TextDontShow));
    layout->addLayout(buttons);
    resize(560, 380);
    new CDialogPlacement(this, kDialogId);

    QStringList pieces;
    // The string alternates group number and name and is read two pieces at a time, so a trailing
    // odd piece is ignored. For example, "1","A","2","B" maps 1 to A and 2 to B.
    SplitResString(kIdsPriceGroupNames, pieces);
    for (int i = 0; i + 1 < pieces.size(); i += 2)
        m_groupNames.insert(pieces[i].toInt(), pieces[i + 1]);
}

QCheckBox *CPriceSyncDlg::Box(int id) const
{
    return findChild<QCheckBox *>(QString::number(id));
}

int CPriceSyncDlg::FindPriceDifferences(pugi::xml_node node)
{
    // Both vectors are cleared, so a second call starts afresh. Nodes are collected before the
    // source check, so with no main source m_nodes is filled but 0 is returned.
    m_nodes.clear();
    m_differences.clear();
    for (const pugi::xpath_node &x : XmlSelectNodes(node, ".//subitem"))
        m_nodes.push_back(x.node());
    CDataSource *source = g_Settings.GetSource(DataSourceMain);
    if (!source)
        return 0;
    // Many records of an estimate name the same resource at the same price:
    // each such lookup is made once.
    std::map<std::tuple<QString, double, int>, Lookup> cache;
    try {
        for (int i = 0; i < int(m_nodes.size()); ++i) {
            const pugi::xml_node subitem = m_nodes[size_t(i)];
            // Records for which FillSubitemPrice returns true are not compared.
            if (FillSubitemPrice(subitem, false))
                continue;
            const double docPrice = ParseNumberBstr(XmlAttr(subitem, "price", QStringLiteral("0")));
            QString groupText;
            // A missing price_group gives -1, which is distinct from an explicit 0.
            const int docGroup = XmlGetAttr(subitem, "price_group", groupText) ? LeadingInt(groupText) : -1;
            const auto key = std::make_tuple(LookupKey(subitem), docPrice, docGroup);
            auto it = cache.find(key);
            if (it == cache.end()) {
                Lookup lookup;
                CCatalogCursor prices(source);
                int firstId = 0;
                // An entry with found false is cached too, so a lookup that fails is not repeated
                // for equal records.
                if (FindCatalogResources(subitem, &prices, firstId))
                    lookup.found = PickPriceRow(&prices, docPrice, docGroup, lookup.price, lookup.group);
                it = cache.emplace(key, lookup).first;
            }
            // Prices are compared exactly as doubles. A record whose group differs but whose price
            // is equal adds no row.
            if (it->second.found && it->second.price != docPrice)
                m_differences.push_back({i, docPrice, docGroup, it->second.price, it->second.group});
        }
    } catch (...) {
        // The records found so far stand.
    }
    // After an exception, the count covers only the differences collected before it.
    return int(m_differences.size());
}

void CPriceSyncDlg::ReadSwitches()
{
    for (const Switch &s : kSwitches)
        Box(s.control)->setChecked(GetProfileInt(QLatin1String(kLocalSettings), QLatin1String(s.profile), 1) != 0);
}

void CPriceSyncDlg::StoreSwitches()
{
    for (const Switch &s : kSwitches)
        WriteProfileInt(QLatin1String(kLocalSettings), QLatin1String(s.profile), Box(s.control)->isChecked() ? 1 : 0);
}

QString CPriceSyncDlg::PriceText(double price, int group) const
{
    QString text = FormatFixed(price, 2);
    // " | name" is appended only for a positive group with a known name: group 2 named "B" shows
    // the price followed by " | B", while 0 or -1 shows the price alone.
    if (group > 0 && m_groupNames.contains(group))
        text += QStringLiteral(" | ") + m_groupNames.value(group);
    return text;
}

void CPriceSyncDlg::OnInitDialog()
{
    ReadSwitches();
    // Unless SetNormsMayChange allowed it before DoModal, the save-in-norms box stays disabled,
    // and accept then ignores its tick.
    Box(1333)->setEnabled(m_normsMayChange);
    m_list->SetListStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT, LVS_SHOWSELALWAYS);
    // Columns: the name of the record's parent, the record's name, the document price and the
    // database price.
    const int widths[] = {180, 110, 75, 75};
    for (int c = 0; c < 4; ++c)
        m_list->InsertColumn(c, LoadString(kIdsPriceSyncColumns + unsigned(c)), LVCFMT_LEFT, widths[c]);
    FillList();
}

void CPriceSyncDlg::FillList()
{
    // The list is rebuilt from m_differences after every switch click, and each shown row starts
    // ticked again.
    m_list->DeleteAllItems();
    const bool skipDefault = Box(1689)->isChecked();
    for (size_t d = 0; d < m_differences.size(); ++d) {
        const Difference &difference = m_differences[d];
        const pugi::xml_node subitem = m_nodes[size_t(difference.index)];
        const int kind = LeadingInt(XmlAttr(subitem, "type", QStringLiteral("0")));
        const bool auxiliary = LeadingInt(XmlAttr(subitem, "subitem_aux")) == 1;
        const int control = KindSwitch(kind);
        // A kind with no box, or whose box is unticked, is not listed.
        if (!control || !Box(control)->isChecked())
            continue;
        QString name;
        XmlGetLocalizedName(subitem, name, false);
        // With the skip box ticked, a record whose name still equals its cost kind's default
        // caption is left out.
        if (skipDefault && name == LoadString(GetCostKindCaptionId(kind, false, auxiliary)))
            continue;
        QString itemName;
        XmlGetLocalizedName(subitem.parent(), itemName, false);
        const int row = m_list->InsertItem(m_list->GetItemCount(), itemName, CostKindIndex(kind, auxiliary));
        m_list->SetItemText(row, 1, name);
        m_list->SetItemText(row, 2, PriceText(difference.docPrice, difference.docGroup));
        m_list->SetItemText(row, 3, PriceText(difference.dbPrice, difference.dbGroup));
        // Item data is an index into m_differences, not into m_nodes, so accept follows row to
        // difference to node.
        m_list->SetItemData(row, qint64(d));
        m_list->SetCheck(row, true);
    }
}

void CPriceSyncDlg::SetAllChecks(bool checked)
{
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        m_list->SetCheck(row, checked);
}

int CPriceSyncDlg::DoModal()
{
    // Initialisation runs at the first DoModal rather than in the constructor, so
    // SetNormsMayChange can still be called after construction.
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
    // Going through reject still stores the switches and may write the don't-show flag, even
    // though no window was shown.
    if (m_list->GetItemCount() == 0) {
        reject();
        return QDialog::Rejected;
    }
    return exec();
}

void CPriceSyncDlg::accept()
{
    StoreSwitches();
    const bool keepFormulas = Box(1551)->isChecked();
    // The enabled check mirrors m_normsMayChange, so a tick left in a disabled box is never used.
    m_saveInNorms = Box(1333)->isEnabled() && Box(1333)->isChecked();
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        if (!m_list->GetCheck(row))
            continue;
        const Difference &difference = m_differences[size_t(m_list->GetItemData(row))];
        const pugi::xml_node subitem = m_nodes[size_t(difference.index)];
        // With keep formulas ticked, a record that has a price_ex attribute keeps its price
        // untouched.
        if (keepFormulas && !XmlAttr(subitem, "price_ex").isEmpty())
            continue;
        // A group below 1 removes price_group instead of writing 0 or -1. price_ex is removed
        // because the record now holds a plain price.
        const QString price = FormatNumber(difference.dbPrice, 10);
        XmlSetAttr(subitem, "price", price, true);
        if (difference.dbGroup >= 1)
            XmlSetAttr(subitem, "price_group", QString::number(difference.dbGroup), true);
        else
            XmlRemoveAttr(subitem, "price_group", true);
        XmlRemoveAttr(subitem, "price_ex", true);
        if (!m_saveInNorms)
            continue;
        // The norm expense row whose id equals the record's id attribute gets the same price and
        // group, and its price_ex is cleared; with no source or no row, this step is skipped
        // silently.
        CCatalogCursor norm(g_Settings.GetSource(DataSourceMain));
        if (norm.GetSource() && norm.Query(CatalogNormExpenses, QueryById, LeadingInt(XmlAttr(subitem, "id"))) &&
            !norm.IsEof()) {
            norm.Edit();
            norm.SetFieldDouble("price", difference.dbPrice);
            norm.SetFieldInt("price_group", difference.dbGroup);
            norm.ClearField("price_ex");
            norm.Update();
        }
    }
    // The don't-show box turns off opt_show_sync_price on both OK and Cancel.
    if (Box(1398)->isChecked())
        WriteProfileInt(QLatin1String(kLocalSettings), QStringLiteral("opt_show_sync_price"), 0);
    QDialog::accept();
}

void CPriceSyncDlg::reject()
{
    StoreSwitches();
    if (Box(1398)->isChecked())
        WriteProfileInt(QLatin1String(kLocalSettings), QStringLiteral("opt_show_sync_price"), 0);
    QDialog::reject();
}

namespace {

// The drop's side of the dialog.
class CPriceSyncForDrop : public IPriceSync
{
public:
    int FindPriceDifferences(pugi::xml_node element) override { return m_dialog.FindPriceDifferences(element); }
    void DoModal(QWidget *parent, bool saveInNormsEnabled) override
    {
        // Keeping the Qt::Dialog flag makes the dialog stay a separate window under its new
        // parent.
        m_dialog.setParent(parent, m_dialog.windowFlags() | Qt::Dialog);
        m_dialog.SetNormsMayChange(saveInNormsEnabled);
        // The return value is not used; afterwards the caller learns the outcome only through
        // SaveInNorms.
        m_dialog.DoModal();
    }
    bool SaveInNorms() const override { return m_dialog.SaveInNorms(); }

private:
    CPriceSyncDlg m_dialog;
};

} // namespace

int RunPriceSyncForView(QWidget *parent, CVelmDoc &doc, pugi::xml_node item)
{
    // The change count taken before the search shows afterwards whether the search or the dialog
    // changed the document.
    const quint64 changes = doc.GetChangeCount();
    CPriceSyncDlg dialog(parent);
    int result = -1;
    // When nothing differs, result stays -1 and the dialog never opens.
    if (dialog.FindPriceDifferences(item) > 0)
        result = dialog.DoModal() == QDialog::Accepted ? 1 : 0;
    if (result != 1 && doc.GetChangeCount() != changes) {
        // The prices filled in by the search are a step of their own when
        // the user took nothing more; the view records the step after OK.
        for (const pugi::xpath_node &x : XmlSelectNodes(item, ".//subitem"))
            if (CNodeInfo *cached = doc.FindCachedNode(LeadingInt(XmlAttr(x.node(), "id"))))
                cached->Load();
        doc.RecordUndo(uaPriceSync, 0, 0);
    }
    return result;
}

void InstallPriceSync(CCommandRegistry &commands)
{
    // Each drop gets its own wrapper, with a dialog of its own.
    SetPriceSyncFactory([] { return std::make_unique<CPriceSyncForDrop>(); });
    commands.Register(kCmdPriceSynchronisation, [](const CCommandContext &context) {
        // Without an item there is nothing to compare.
        const int answer = context.document && context.item
                               ? RunPriceSyncForView(context.window, *context.document, context.item)
                               : -1;
        return CCommandResult(answer);
    });
}
