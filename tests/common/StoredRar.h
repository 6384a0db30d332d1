#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

// One entry of a stored (uncompressed) RAR 4 archive.
struct RarItem
{
    enum Kind { File, Folder, Symlink };
    QByteArray name;
    QByteArray data; // the link target for a symlink
    Kind kind = File;
    bool badCrc = false;
    uint32_t highPacked = 0; // set to claim sizes above 4 GiB
    uint32_t highUnpacked = 0;
};

// The archive, built byte by byte.
QByteArray BuildStoredRar4(const std::vector<RarItem> &items);
