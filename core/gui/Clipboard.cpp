/*
 * Reads the id of copied items from the clipboard. It looks for the copied-items format and
 * decodes the first four bytes of its block as a little-endian 32-bit integer.
 */
#include "core/gui/Clipboard.h"

#include "core/TreeItemKinds.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtEndian>

int GetClipboardItemId()
{
    // Without a GUI application object there is no clipboard to ask, so -1 is returned.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return -1;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    static const QString kMimeType = ClipboardFormatMimeType(kCopyPasteItemFormat);
    if (!mime || !mime->hasFormat(kMimeType))
        return -1;
    const QByteArray block = mime->data(kMimeType);
    // A block shorter than four bytes cannot hold the id.
    if (block.size() < 4)
        return -1;
    return qFromLittleEndian<qint32>(block.constData());
}
