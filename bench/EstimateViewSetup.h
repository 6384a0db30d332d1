#pragma once

// The generated large estimate (200 categories, 5,000 works) opened in an
// estimate view with a work in the middle selected, as the view's
// benchmarks measure it (offscreen).
#include "bench/GeneratedEstimate.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/Text.h"
#include "view/VelmView.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QApplication>
#include <memory>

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

struct CEstimateViewSetup
{
    CEstimateViewSetup() : doc(MakeLargeEstimate())
    {
        view.resize(1000, 700);
        view.SetDocument(doc.get());
        view.show();
        view.OnInitialUpdate();
        QApplication::processEvents();
        CTreeListItemsCtrl *tree = view.GetTree();
        QTreeWidgetItem *row = tree->FindItem(MiddleWork(*doc));
        for (QTreeWidgetItem *up = row ? row->parent() : nullptr; up; up = up->parent())
            up->setExpanded(true);
        tree->SelectItem(row);
    }
    std::unique_ptr<CVelmDoc> doc;
    CVelmView view;
};
