/*
 * Builds a stored RAR 4 archive in memory: the signature, a main block, one file block per item
 * with the item's raw bytes right after it, and an end block. Every block goes through Block and
 * every number through Put.
 */
#include "StoredRar.h"

#include "core/Crc32.h"

#include <QString>

namespace {

void Put(QByteArray &out, uint32_t value, int bytes)
{
    // Little-endian: Put(out, 0x1234, 2) appends 0x34 then 0x12, and bytes above the count are
    // dropped.
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

uint32_t Crc(const QByteArray &bytes)
{
    CCrc32 crc;
    crc.Init();
    crc.Update(bytes.constData(), size_t(bytes.size()));
    return crc.Final();
}

// A block: CRC (low 16 bits of the CRC-32 of what follows it), type, flags,
// size, body.
QByteArray Block(uint8_t type, uint16_t flags, const QByteArray &body)
{
    QByteArray head;
    Put(head, type, 1);
    Put(head, flags, 2);
    // The size counts the whole header, 7 fixed bytes (checksum 2, type 1, flags 2, size 2) plus
    // the body, so the main block's 6-byte body gives 13.
    Put(head, uint32_t(7 + body.size()), 2);
    head += body;
    QByteArray block;
    Put(block, Crc(head) & 0xFFFF, 2);
    return block + head;
}

} // namespace

QByteArray BuildStoredRar4(const std::vector<RarItem> &items)
{
    // The length is passed because the signature ends in a zero byte, where a plain C string would
    // stop.
    QByteArray rar("Rar!\x1A\x07\x00", 7);
    rar += Block(0x73, 0, QByteArray(6, '\0'));
    const uint32_t dosTime = (41u << 25) | (3u << 21) | (4u << 16) | (5u << 11) | (6u << 5) | 4u;
    for (const RarItem &item : items) {
        const bool large = item.highPacked || item.highUnpacked;
        uint16_t flags = 0x8000;
        if (item.kind == RarItem::Folder)
            flags |= 0xE0;
        if (large)
            flags |= 0x100;
        QByteArray body;
        Put(body, uint32_t(item.data.size()), 4);            // packed size
        Put(body, uint32_t(item.data.size()), 4);            // unpacked size
        Put(body, item.kind == RarItem::Symlink ? 3 : 0, 1); // host: Unix or MS-DOS
        // badCrc flips the lowest bit of the data's checksum.
        Put(body, Crc(item.data) ^ (item.badCrc ? 1 : 0), 4);
        Put(body, dosTime, 4);
        Put(body, 20, 1);   // version 2.0 to extract
        Put(body, 0x30, 1); // store
        Put(body, uint32_t(item.name.size()), 2);
        const uint32_t attributes = item.kind == RarItem::Symlink  ? 0120777
                                    : item.kind == RarItem::Folder ? 0x10
                                                                   : 0x20;
        Put(body, attributes, 4);
        // With the large flag the two high words follow the attributes and come before the name,
        // while the low words still hold the real size of data.
        if (large) {
            Put(body, item.highPacked, 4);
            Put(body, item.highUnpacked, 4);
        }
        body += item.name;
        rar += Block(0x74, flags, body) + item.data;
    }
    return rar + Block(0x7B, 0x4000, QByteArray());
}
