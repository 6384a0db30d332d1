/*
 * Builds the catalogue search button and, on each click, passes the linked edit's text to the
 * linked view when that view implements INormsSearch.
 */
#include "shell/controls/FindButton.h"

#include "shell/controls/CatalogPanes.h"
#include "shell/controls/ImageList.h"
#include "shell/controls/ResourceIds.h"

#include <QLineEdit>

CFindButton::CFindButton(QWidget *parent) : QPushButton(parent)
{
    CImageList images(16, 16);
    images.AddStrip(LoadBitmapResource(kIdiFindButton), QColor(255, 0, 255));
    setIcon(images.GetIcon(0));
    setAccessibleName(QStringLiteral("F"));
    connect(this, &QPushButton::clicked, this, &CFindButton::OnClicked);
}

void CFindButton::OnClicked()
{
    // Does nothing when the view is not a searching pane, when either widget was deleted (the
    // QPointers turn null), or when the edit is empty.
    auto *pane = dynamic_cast<INormsSearch *>(m_view.data());
    if (!pane || !m_edit)
        return;
    const QString text = m_edit->text();
    if (!text.isEmpty())
        pane->ShowSearch(text);
}
