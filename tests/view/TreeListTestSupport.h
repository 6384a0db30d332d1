#pragma once

#include "core/TreeItemKinds.h"
#include "document/DocTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <string>

// An estimate with the given items under data_file.
inline QByteArray EstimateWithItems(const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"standart\"><general/>" + items +
           "</data_file>";
}

// A window that hosts one grid, as a dialog or the view would.
struct CGridHost
{
    explicit CGridHost(int mode = tlmEstimate, QSize size = QSize(520, 320))
    {
        qRegisterMetaType<QTreeWidgetItem *>();
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        other = new QLineEdit(&window);
        layout->addWidget(other);
        grid = new CTreeListCtrl(&window);
        layout->addWidget(grid);
        tree = grid->GetTree();
        tree->SetMode(mode);
        tree->SetColumns(true);
        window.resize(size);
    }
    // The estimate view's columns.
    void EstimateColumns(int nameWidth = 260)
    {
        tree->InsertColumn(0, QStringLiteral("Postenis"), 0, nameWidth);
        tree->InsertColumn(1, QStringLiteral("Apjoms"), 1, 90);
        tree->InsertColumn(2, QStringLiteral("Mērv."), 2, 60);
    }
    void Load(CVelmDoc *doc)
    {
        tree->SetDocument(doc);
        tree->LoadFromDocument();
        grid->RecalcLayout();
    }
    QTreeWidgetItem *Row(int id) const { return tree->FindItem(id); }

    QWidget window;
    // Somewhere else for the focus to go.
    QLineEdit *other = nullptr;
    CTreeListCtrl *grid = nullptr;
    CTreeListItemsCtrl *tree = nullptr;
};

// Every row in the tree's order, one line each, indented two spaces a
// level: its caption with the name, or only its number.
inline std::string Listing(const CTreeListItemsCtrl &tree, bool withName = true)
{
    std::string out;
    struct Walk
    {
        static void Visit(const CTreeListItemsCtrl &tree, const QTreeWidgetItem *parent, int depth, bool withName,
                          std::string &out)
        {
            for (int i = 0; i < parent->childCount(); ++i) {
                const QTreeWidgetItem *row = parent->child(i);
                out += std::string(size_t(2 * depth), ' ') + tree.GetItemCaption(row, withName).toStdString() + "\n";
                Visit(tree, row, depth + 1, withName, out);
            }
        }
    };
    Walk::Visit(tree, tree.invisibleRootItem(), 0, withName, out);
    return out;
}
