/*
 * A test fixture that builds a shown, active CVelmView over a document, with settings that hold
 * one unit. Construction makes sure the history has a first position for the opened document, so
 * tests count their steps from it. Helpers select rows, focus the grid, read command state,
 * serialize the DOM and read the selected id or the order of a parent's children. The frame owns
 * the view and is deleted before the document is released. kEditItems supplies the items that most
 * view tests edit.
 */
#pragma once

#include "TreeListTestSupport.h"
#include "core/XmlHelpers.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "view/VelmView.h"

#include <QApplication>
#include <QTreeWidgetItemIterator>
#include <sstream>

// An estimate view over a document made from items, shown and active, with
// the opened document as the history's first step.
struct CViewEditFixture
{
    // Builds an estimate document from the item XML and hands it to the other constructor.
    explicit CViewEditFixture(const QByteArray &items) : CViewEditFixture(DocFromXml(EstimateWithItems(items))) {}
    explicit CViewEditFixture(std::unique_ptr<CVelmDoc> document)
    {
        qRegisterMetaType<QTreeWidgetItem *>();
        XmlDocPtr settings = MakeXmlDoc();
        XmlLoadXml(settings.get(), "<settings><units><unit id=\"1\" name=\"m2\"/></units></settings>");
        state.SetSettingsXml(settings);
        doc = std::move(document);
        // A position below 0 means nothing has been recorded; recording the open gives undo a base
        // to return to.
        if (doc->GetUndoHistory().GetCurrent() < 0)
            doc->RecordUndo(uaOpenDocument);
        state.SetActiveDocument(doc.get());
        frame = new QWidget;
        view = new CVelmView(frame);
        // The frame takes the layout's base size and the view fills it before the frame is shown.
        frame->resize(view->GetLayout()->GetBaseSize());
        view->resize(frame->size());
        view->SetDocument(doc.get());
        ShowActive(frame);
        // OnInitialUpdate runs once the frame is shown and active, and pending events are then
        // flushed so the tree is filled before tests inspect it.
        view->OnInitialUpdate();
        QApplication::processEvents();
    }
    ~CViewEditFixture()
    {
        // Deleting the frame also deletes the view it parents, before the document the view points
        // at is released.
        delete frame;
        doc.reset();
    }
    CTreeListItemsCtrl *Tree() const { return view->GetTree(); }
    QTreeWidgetItem *Row(int id) const { return Tree()->FindItem(id); }
    // Selects the rows (the first one current); none clears the selection.
    void Select(std::initializer_list<int> ids)
    {
        if (ids.size() == 0) {
            Tree()->clearSelection();
            Tree()->setCurrentItem(nullptr);
            return;
        }
        // SelectItem makes the first row the caret; each listed row, the first included, is then
        // marked selected.
        Tree()->SelectItem(Row(*ids.begin()));
        for (int id : ids)
            Tree()->SetItemState(Row(id), TVIS_SELECTED, TVIS_SELECTED);
    }
    void FocusGrid()
    {
        ShowActive(frame);
        state.SetActiveDocument(doc.get());
        Tree()->setFocus();
        QApplication::processEvents();
    }
    // A command for which the view reports no state counts as disabled.
    bool Enabled(int command) const { return view->CommandEnabled(command).value_or(false); }
    std::string Saved() const
    {
        std::ostringstream out;
        // The raw format gives one unindented string, so snapshots compare byte for byte.
        doc->GetDom()->save(out, "", pugi::format_raw);
        return out.str();
    }
    int SelectedId() const
    {
        QTreeWidgetItem *caret = Tree()->GetCaretItem();
        // Returns 0 when there is no caret or the caret row is not selected.
        return caret && Tree()->IsItemSelected(caret) ? int(Tree()->GetItemData(caret)) : 0;
    }
    // The row ids of a parent's children (0: the top level) in display order.
    std::vector<int> ChildIds(int parentId) const
    {
        std::vector<int> ids;
        // A parent id without a row gives an empty list.
        QTreeWidgetItem *parent = parentId ? Row(parentId) : Tree()->invisibleRootItem();
        for (int i = 0; parent && i < parent->childCount(); ++i)
            ids.push_back(int(Tree()->GetItemData(parent->child(i))));
        return ids;
    }
    QString Order(int id) const { return XmlAttr(doc->GetItemById(id), "order"); }

    // state is declared first, so it is destroyed last, after the document and the scripted
    // messages.
    ScopedAppState state;
    CScriptedMessages messages;
    std::unique_ptr<CVelmDoc> doc;
    QWidget *frame = nullptr;
    CVelmView *view = nullptr;
};

// Works 2 to 6 at the top level (orders 0 to 4), category 1 with works 11
// and 12 after them.
inline const QByteArray kEditItems = "<item id=\"2\" type=\"0\" order=\"0\" name=\"Darbs B\" amount=\"3\">"
                                     "<subitem id=\"20\" type=\"32\" name=\"Alga\" count=\"1.5\" price=\"4\"/></item>"
                                     "<item id=\"3\" type=\"0\" order=\"1\" name=\"Darbs C\" amount=\"1\">"
                                     "<subitem id=\"30\" type=\"64\" name=\"Bloki\" count=\"1\" price=\"7\"/>"
                                     "<performance_milestone id=\"77\" date=\"2026-01-01\"/></item>"
                                     "<item id=\"4\" type=\"0\" order=\"2\" name=\"Darbs D\" amount=\"1\"/>"
                                     "<item id=\"5\" type=\"0\" order=\"3\" name=\"Darbs E\" amount=\"1\"/>"
                                     "<item id=\"6\" type=\"0\" order=\"4\" name=\"Darbs F\" amount=\"2\"/>"
                                     "<item id=\"1\" type=\"1\" order=\"5\" name=\"Mūris\">"
                                     "<item id=\"11\" type=\"0\" order=\"0\" name=\"Ķieģeļi\" amount=\"2\">"
                                     "<subitem id=\"110\" type=\"32\" name=\"Alga\" count=\"1\" price=\"10\"/></item>"
                                     "<item id=\"12\" type=\"0\" order=\"1\" name=\"Java\" amount=\"1\"/></item>";
