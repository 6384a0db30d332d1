/*
 * Builds the container and buttons as the sheet first shows. In wizard mode that is a stacked
 * widget with Back, Next and Finish; otherwise it is a tab widget with OK and Apply. Both modes
 * get Cancel and a hidden Help. Pages added or removed later follow into the container, and each
 * page change, from a tab or a wizard button, goes through SetActivePage so the pages can refuse
 * it. OnCreate runs once, from DoModal or Create, to set the maximize button and attach the
 * placement keeping. Back, Next and Finish are set from flags each time a page comes to the front.
 */
#include "shell/controls/PropertySheetVelm.h"

#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/PropertyPageVelm.h"
#include "shell/controls/ResourceIds.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

CPropertySheetVelm::CPropertySheetVelm(unsigned captionId, unsigned layoutId, QWidget *parent, int startPage)
    : CPropertySheetBase(LoadString(captionId), parent, startPage), m_nLayoutId(layoutId)
{
}

CPropertySheetVelm::~CPropertySheetVelm()
{
    // The tab widget loses its pages in QWidget's destructor, after this
    // one, and tells of each new current tab.
    if (m_pTabs)
        m_pTabs->disconnect(this);
}

bool CPropertySheetVelm::Create(QWidget *parent)
{
    // A hidden sheet may be shown again; OnCreate's flag keeps its one-time setup from running
    // twice.
    if (isVisible())
        return false;
    if (parent)
        setParent(parent, windowFlags() | Qt::Dialog);
    OnCreate();
    show();
    return true;
}

int CPropertySheetVelm::DoModal()
{
    OnCreate();
    return CPropertySheetBase::DoModal();
}

void CPropertySheetVelm::OnCreate()
{
    // Both DoModal and Create come here, and the flag makes the setup happen once in the sheet's
    // life.
    if (m_bCreated)
        return;
    m_bCreated = true;
    if (m_bMaximizeBox)
        setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The placement is restored as the sheet first shows and kept as it hides.
    if (m_nLayoutId != 0)
        new CDialogPlacement(this, m_nLayoutId);
}

void CPropertySheetVelm::OnInitDialog()
{
    auto *layout = new QVBoxLayout(this);
    if (m_bWizard) {
        m_pStack = new QStackedWidget(this);
        // The pages go in page order, so the container's index equals the page index, which
        // ShowPage relies on.
        for (CPropertyPageVelm *page : m_pages)
            m_pStack->addWidget(page);
        layout->addWidget(m_pStack, 1);
        // The buttons start without text; the table after the base's OnInitDialog labels them.
        AddButton(kIdWizBack, QString(), QDialogButtonBox::ActionRole);
        AddButton(kIdWizNext, QString(), QDialogButtonBox::ActionRole);
        AddButton(kIdWizFinish, QString(), QDialogButtonBox::ActionRole);
        AddButton(IDCANCEL, QString(), QDialogButtonBox::RejectRole);
        connect(GetButton(kIdWizBack), &QPushButton::clicked, this, &CPropertySheetVelm::OnWizardBack);
        connect(GetButton(kIdWizNext), &QPushButton::clicked, this, &CPropertySheetVelm::OnWizardNext);
        connect(GetButton(kIdWizFinish), &QPushButton::clicked, this, &CPropertySheetVelm::OnWizardFinish);
    } else {
        m_pTabs = new QTabWidget(this);
        for (CPropertyPageVelm *page : m_pages)
            m_pTabs->addTab(page, page->GetIcon(), page->GetCaption());
        layout->addWidget(m_pTabs, 1);
        // Switching tabs is a page change the pages may refuse.
        connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int index) {
            // The index check skips the signal that ShowPage itself raises. On a refusal the tab
            // goes back to the page still in front, and that signal comes back with an equal index
            // and stops.
            if (index != GetActiveIndex() && !SetActivePage(index))
                m_pTabs->setCurrentIndex(GetActiveIndex());
        });
        AddButton(IDOK, QString(), QDialogButtonBox::AcceptRole);
        AddButton(IDCANCEL, QString(), QDialogButtonBox::RejectRole);
        // Apply is Qt's standard button, named with its id so that GetButton finds it, and it
        // stays disabled until a page reports a change.
        QPushButton *apply = ButtonBox()->addButton(QDialogButtonBox::Apply);
        apply->setObjectName(QString::number(kIdApplyNow));
        apply->setEnabled(false);
        connect(GetButton(IDOK), &QPushButton::clicked, this, &CPropertySheetVelm::OnOK);
        connect(apply, &QPushButton::clicked, this, &CPropertySheetVelm::OnApply);
    }
    // No help system: Help is there for the pages that hide or show it.
    QPushButton *help = ButtonBox()->addButton(QDialogButtonBox::Help);
    help->setObjectName(QString::number(kIdHelp));
    help->hide();
    connect(GetButton(IDCANCEL), &QPushButton::clicked, this, &CPropertySheetVelm::OnCancel);
    layout->addWidget(ButtonBox());

    // The start page comes to the front only now that the container and the wizard buttons exist,
    // so OnPageActivated can set those buttons.
    CPropertySheetBase::OnInitDialog();

    const struct
    {
        int button;
        unsigned text;
    } texts[] = {{IDOK, kIdsOk},
                 {IDCANCEL, kIdsCancel},
                 {kIdWizNext, kIdsWizardNext},
                 {kIdWizBack, kIdsWizardBack},
                 {kIdWizFinish, kIdsWizardFinish}};
    // Buttons the mode lacks come back null and are skipped, such as OK in a wizard or Next in a
    // tab sheet.
    for (const auto &t : texts)
        if (QPushButton *button = GetButton(t.button))
            button->setText(LoadString(t.text));

    if (m_bHideButtons)
        for (int id : {int(IDOK), int(IDCANCEL), kIdHelp, kIdApplyNow})
            if (QPushButton *button = GetButton(id)) {
                button->setEnabled(false);
                button->hide();
            }
}

void CPropertySheetVelm::OnPageAdded(int index)
{
    CPropertyPageVelm *page = GetPage(index);
    // Appending keeps the container's index equal to the page index, since AddPage appends too.
    if (m_pStack)
        m_pStack->addWidget(page);
    else if (m_pTabs)
        m_pTabs->addTab(page, page->GetIcon(), page->GetCaption());
}

void CPropertySheetVelm::OnPageRemoved(int, CPropertyPageVelm *page)
{
    if (m_pStack) {
        m_pStack->removeWidget(page);
    } else if (m_pTabs) {
        // Blocking the signals keeps removeTab's change of current tab from reaching the tab
        // handler, which would otherwise try to bring another page to the front.
        const QSignalBlocker quiet(m_pTabs);
        m_pTabs->removeTab(m_pTabs->indexOf(page));
    }
}

void CPropertySheetVelm::ShowPage(int index)
{
    if (m_pStack)
        m_pStack->setCurrentIndex(index);
    else if (m_pTabs)
        m_pTabs->setCurrentIndex(index);
}

void CPropertySheetVelm::OnPageActivated(int index)
{
    if (!m_bWizard)
        return;
    // What a page does not set itself: Back but on the first page, Finish
    // on the last, Next elsewhere.
    unsigned flags = index > 0 ? PSWIZB_BACK : 0;
    flags |= index + 1 < GetPageCount() ? PSWIZB_NEXT : PSWIZB_FINISH;
    SetWizardButtons(flags);
}

void CPropertySheetVelm::SetWizardButtons(unsigned flags)
{
    QPushButton *back = GetButton(kIdWizBack);
    QPushButton *next = GetButton(kIdWizNext);
    QPushButton *finish = GetButton(kIdWizFinish);
    if (!back || !next || !finish)
        return;
    back->setEnabled(flags & PSWIZB_BACK);
    // The disabled-finish flag shows Finish in place of Next but leaves it disabled. The default
    // button follows whichever of the two is shown, so Enter presses it.
    const bool finishing = flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    next->setVisible(!finishing);
    next->setEnabled(flags & PSWIZB_NEXT);
    finish->setVisible(finishing);
    finish->setEnabled(flags & PSWIZB_FINISH);
    (finishing ? finish : next)->setDefault(true);
}

void CPropertySheetVelm::OnWizardBack()
{
    CPropertyPageVelm *page = GetActivePage();
    if (!page)
        return;
    // Stay keeps the page. Default moves to the previous index, and any other value is taken as a
    // page index. From page 0, Default gives -1, which SetActivePage refuses, so nothing moves.
    // The page's OnKillActive still runs inside SetActivePage.
    const int target = page->OnWizardBack();
    if (target == CPropertyPageVelm::kWizardStay)
        return;
    SetActivePage(target == CPropertyPageVelm::kWizardDefault ? GetActiveIndex() - 1 : target);
}

void CPropertySheetVelm::OnWizardNext()
{
    CPropertyPageVelm *page = GetActivePage();
    if (!page)
        return;
    const int target = page->OnWizardNext();
    if (target == CPropertyPageVelm::kWizardStay)
        return;
    SetActivePage(target == CPropertyPageVelm::kWizardDefault ? GetActiveIndex() + 1 : target);
}

void CPropertySheetVelm::OnWizardFinish()
{
    CPropertyPageVelm *page = GetActivePage();
    // Finish first lets the page reject its fields, then asks it to finish. The dialog then ends
    // with Finish's id, and no page's OnOK or OnApply runs here.
    if (page && (!page->OnKillActive() || !page->OnWizardFinish()))
        return;
    done(kIdWizFinish);
}
