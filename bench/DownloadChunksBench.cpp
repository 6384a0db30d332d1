// The download worker's assembly of a 20 MB provider archive from 200
// Base64 chunk texts, against a bare loop decoding the same texts with the
// codec and appending them, same run (goal: within 1.5 times; a growth
// that is not amortised would show as a ratio rising with the size).
#include "bench/MedianTime.h"
#include "core/Base64.h"
#include "exchange/DownloadEngine.h"

#include <QCoreApplication>
#include <QList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kChunks = 200;
    constexpr int kChunkBytes = 20 * 1024 * 1024 / kChunks;
    QList<QString> texts;
    QList<QByteArray> latin;
    for (int c = 0; c < kChunks; ++c) {
        QByteArray bytes(kChunkBytes, Qt::Uninitialized);
        for (int i = 0; i < kChunkBytes; ++i)
            bytes[i] = char((i * 131 + c * 7) & 0xFF);
        latin << bytes.toBase64();
        texts << QString::fromLatin1(latin.last());
    }
    qsizetype engineSize = 0;
    qsizetype bareSize = 0;
    bool ok = true;
    const double engine = Median(5, [&] {
        CBase64Codec codec;
        QByteArray data;
        for (const QString &t : texts)
            ok = CDownloadEngine::AppendChunk(codec, t, data) && ok;
        engineSize = data.size();
    });
    const double bare = Median(5, [&] {
        CBase64Codec codec;
        QByteArray data;
        for (const QByteArray &t : latin) {
            codec.Decode(t.constData(), uint32_t(t.size()));
            data.append(reinterpret_cast<const char *>(codec.GetDecodedData()), qsizetype(codec.GetDecodedLength()));
        }
        bareSize = data.size();
    });
    std::printf("20 MB archive from %d chunks %8.1f ms   bare decode and append %8.1f ms   ratio %.2f (goal <= 1.5)\n",
                kChunks, engine, bare, engine / bare);
    return ok && engineSize == bareSize && engineSize == qsizetype(kChunks) * kChunkBytes ? 0 : 1;
}
