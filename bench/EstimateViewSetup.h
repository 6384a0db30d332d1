#pragma once

// The generated large estimate (200 categories, 5,000 works) opened in an
// estimate view with a work in the middle selected, as the view's
// benchmarks measure it (offscreen), and the steps of that setup.
#include "bench/GeneratedEstimate.h"
#include "core/CopyPasteBlock.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/Text.h"
#include "view/VelmView.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <QSize>
#include <memory>
#include <vector>

inline std::unique_ptr<CVelmDoc> MakeLargeEstimate()
{
    return LoadGeneratedEstimate(EstimateShape{200, 5000, 8, 1});
}

// A work with cost records halfway through the document; 0 when none.
inline int MiddleWork(CVelmDoc &doc)
{
    const pugi::xpath_node_set works = XmlSelectNodes(*doc.GetDom(), "//item[@type='0' and subitem]");
    return works.empty() ? 0 : LeadingInt(works[works.size() / 2].node().attribute("id").value());
}

// The document in the view as a window of that size shows it, the events
// its first update posts handled.
template <class View> void ShowInView(View &view, CVelmDoc *doc, QSize size = QSize(1000, 700))
{
    view.resize(size);
    view.SetDocument(doc);
    view.show();
    view.OnInitialUpdate();
    QApplication::processEvents();
}

// The item's row selected; its branch is expanded first, as only rows that
// show can be selected.
inline void SelectRow(CVelmView &view, int id)
{
    CTreeListItemsCtrl *tree = view.GetTree();
    QTreeWidgetItem *row = tree->FindItem(id);
    for (QTreeWidgetItem *up = row ? row->parent() : nullptr; up; up = up->parent())
        up->setExpanded(true);
    tree->SelectItem(row);
}

// The first 500 works of the document.
inline std::vector<pugi::xml_node> FirstWorks(CVelmDoc &doc)
{
    std::vector<pugi::xml_node> works;
    for (const pugi::xpath_node &x : XmlSelectNodes(*doc.GetDom(), "//item[@type='0']")) {
        works.push_back(x.node());
        if (works.size() == 500)
            break;
    }
    return works;
}

// The first 500 works as the copy-paste block a copy leaves.
inline QByteArray FirstWorksBlock(CVelmDoc &doc)
{
    QString xml;
    for (pugi::xml_node work : FirstWorks(doc))
        xml += QString::fromUtf8(XmlToUtf8(work));
    return MakeItemsCopyPasteBlock(500, xml);
}

struct CEstimateViewSetup
{
    CEstimateViewSetup() : doc(MakeLargeEstimate())
    {
        ShowInView(view, doc.get());
        SelectRow(view, MiddleWork(*doc));
    }
    std::unique_ptr<CVelmDoc> doc;
    CVelmView view;
};
