#include "document/UndoHistory.h"

#include "core/XmlHelpers.h"

#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

#include <QThreadPool>
#include <algorithm>
#include <cstring>
#include <mutex>

namespace undo_detail {

// Bytes that a worker compresses after they are stored; readers get them
// back whole whether or not that has happened yet.
class CPackedBytes
{
public:
    explicit CPackedBytes(QByteArray plain) : m_plain(std::move(plain)) {}

    QByteArray Bytes() const
    {
        QByteArray packed;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_plain.isNull())
                return m_plain;
            packed = m_packed;
        }
        return qUncompress(packed);
    }

    void Pack()
    {
        QByteArray plain;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            plain = m_plain;
        }
        // XML text with random ids shrinks to a sixth at level 6 and to a
        // fifth at level 1: the worker's time buys the better ratio.
        QByteArray packed = qCompress(plain, 6);
        if (packed.size() >= plain.size())
            return;
        // qCompress leaves room for the worst case.
        packed.squeeze();
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_packed = std::move(packed);
        m_plain = QByteArray();
    }

private:
    mutable std::mutex m_mutex;
    QByteArray m_plain;
    QByteArray m_packed;
};

} // namespace undo_detail

using undo_detail::CPackedBytes;
using undo_detail::CTextDelta;

namespace {

// Differences up to this size stay plain: compressing them saves little.
constexpr qsizetype kPackFrom = 64 * 1024;
// Room left beyond the last snapshot's size, so that the next one is
// serialised without growing its buffer.
constexpr qsizetype kSerialiseMargin = 64 * 1024;
constexpr int kDefaultLimit = 100;

QThreadPool &PackPool()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(2);
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}

class ByteArrayWriter : public pugi::xml_writer
{
public:
    explicit ByteArrayWriter(QByteArray &out) : m_out(out) {}
    void write(const void *data, size_t size) override
    {
        m_out.append(static_cast<const char *>(data), qsizetype(size));
    }

private:
    QByteArray &m_out;
};

qsizetype CommonPrefix(const char *a, const char *b, qsizetype n)
{
    constexpr qsizetype kBlock = 4096;
    qsizetype i = 0;
    while (i + kBlock <= n && std::memcmp(a + i, b + i, size_t(kBlock)) == 0)
        i += kBlock;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

qsizetype CommonSuffix(const char *a, qsizetype na, const char *b, qsizetype nb, qsizetype limit)
{
    constexpr qsizetype kBlock = 4096;
    qsizetype i = 0;
    while (i + kBlock <= limit && std::memcmp(a + na - i - kBlock, b + nb - i - kBlock, size_t(kBlock)) == 0)
        i += kBlock;
    while (i < limit && a[na - i - 1] == b[nb - i - 1])
        ++i;
    return i;
}

QByteArray MiddleOf(const CTextDelta &d)
{
    return d.packed ? d.packed->Bytes() : d.middle;
}

// A delta whose middle is the given bytes; large middles go to the worker.
CTextDelta MakeDelta(qsizetype prefix, qsizetype suffix, QByteArray middle)
{
    CTextDelta d;
    d.prefix = prefix;
    d.suffix = suffix;
    if (middle.size() < kPackFrom) {
        d.middle = std::move(middle);
        return d;
    }
    d.packed = std::make_shared<CPackedBytes>(std::move(middle));
    std::weak_ptr<CPackedBytes> weak = d.packed;
    // A snapshot dropped before its turn is not worth compressing.
    PackPool().start([weak] {
        if (const std::shared_ptr<CPackedBytes> p = weak.lock())
            p->Pack();
    });
    return d;
}

// The target as a delta against the base.
CTextDelta Diff(const QByteArray &base, const QByteArray &target)
{
    const qsizetype n = std::min(base.size(), target.size());
    const qsizetype prefix = CommonPrefix(base.constData(), target.constData(), n);
    const qsizetype suffix = CommonSuffix(base.constData(), base.size(), target.constData(), target.size(), n - prefix);
    return MakeDelta(prefix, suffix, target.mid(prefix, target.size() - prefix - suffix));
}

QByteArray Apply(const CTextDelta &d, const QByteArray &base)
{
    const QByteArray middle = MiddleOf(d);
    QByteArray out;
    out.reserve(d.prefix + middle.size() + d.suffix);
    out.append(base.constData(), d.prefix);
    out.append(middle);
    out.append(base.constData() + base.size() - d.suffix, d.suffix);
    return out;
}

// A snapshot whose delta against the present is d, seen from the other
// side: the present as a delta against that snapshot covers the same bytes.
CTextDelta Reverse(const CTextDelta &d, const QByteArray &present)
{
    return MakeDelta(d.prefix, d.suffix, present.mid(d.prefix, present.size() - d.prefix - d.suffix));
}

// older = Apply(d, present); the present is about to become next. The same
// older text as a delta against next, without building either whole.
CTextDelta Rebase(const CTextDelta &d, const QByteArray &present, const QByteArray &next)
{
    const qsizetype n = std::min(present.size(), next.size());
    const qsizetype p2 = CommonPrefix(present.constData(), next.constData(), n);
    const qsizetype s2 = CommonSuffix(present.constData(), present.size(), next.constData(), next.size(), n - p2);
    const qsizetype prefix = std::min(d.prefix, p2);
    const qsizetype suffix = std::min(d.suffix, s2);
    QByteArray middle;
    const QByteArray old = MiddleOf(d);
    middle.reserve((d.prefix - prefix) + old.size() + (d.suffix - suffix));
    middle.append(present.constData() + prefix, d.prefix - prefix);
    middle.append(old);
    middle.append(present.constData() + present.size() - d.suffix, d.suffix - suffix);
    return MakeDelta(prefix, suffix, std::move(middle));
}

// A group's string: "key/text/key/text/.../".
QString FindActionText(unsigned stringId, int key)
{
    const QStringList parts = LoadString(stringId).split(QLatin1Char('/'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (LeadingInt(parts[i]) == key && !parts[i].trimmed().isEmpty())
            return parts[i + 1];
    return QString();
}

QString FormatWith(unsigned stringId, const QString &insert)
{
    QString text = LoadString(stringId);
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, insert);
    return text;
}

} // namespace

void WaitForUndoPacking()
{
    PackPool().waitForDone();
}

CUndoHistory::CUndoHistory()
{
    m_entries.reserve(10);
    m_descriptions.reserve(10);
}

CUndoHistory::~CUndoHistory() = default;

void CUndoHistory::Clear()
{
    m_entries.clear();
    m_descriptions.clear();
    m_current = m_top = -1;
    m_present = QByteArray();
    m_spare = QByteArray();
    m_lastAction = m_lastData1 = m_lastData2 = 0;
    m_changes.Clear();
}

void CUndoHistory::SetDocument(XmlDocPtr dom, qsizetype sizeHint)
{
    if (dom != m_dom) {
        Clear();
        m_journalled = false;
    }
    m_dom = std::move(dom);
    m_sizeHint = std::max<qsizetype>(0, sizeHint);
}

QByteArray CUndoHistory::Serialise()
{
    QByteArray out = std::move(m_spare);
    m_spare = QByteArray();
    out.resize(0);
    out.reserve(std::max(m_present.size(), m_sizeHint) + kSerialiseMargin);
    ByteArrayWriter writer(out);
    // As the document is saved.
    XmlWriteDocument(*m_dom, writer);
    return out;
}

QByteArray CUndoHistory::SerialiseAhead() const
{
    QByteArray out;
    if (!m_dom)
        return out;
    out.reserve(std::max(m_present.size(), m_sizeHint) + kSerialiseMargin);
    ByteArrayWriter writer(out);
    XmlWriteDocument(*m_dom, writer);
    return out;
}

bool CUndoHistory::Record(int code, int data1, int data2)
{
    return RecordText(code, data1, data2, nullptr);
}

bool CUndoHistory::Record(int code, int data1, int data2, QByteArray snapshot)
{
    return RecordText(code, data1, data2, &snapshot);
}

bool CUndoHistory::RecordText(int code, int data1, int data2, QByteArray *snapshot)
{
    if (!m_dom)
        return false;

    bool merge = false;
    switch (code & 0xF000) {
    case 0x2000:
        merge = code == m_lastAction && data1 == m_lastData1;
        break;
    case 0x3000:
        merge = code == m_lastAction && data1 == m_lastData1 && data2 == m_lastData2;
        break;
    case 0x4000:
        merge = code == m_lastAction;
        break;
    default:
        break;
    }
    // The first snapshot is never replaced.
    merge = merge && m_current >= 1;

    const int limit =
        std::max(0, GetProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("undo_count"), kDefaultLimit));
    if (limit == 0) {
        // Nothing would survive the trim: spare the serialisation.
        Clear();
        m_lastAction = code;
        m_lastData1 = data1;
        m_lastData2 = data2;
        return true;
    }
    m_lastAction = code;
    m_lastData1 = data1;
    m_lastData2 = data2;
    if (m_journalled)
        return RecordChanges(code, data1, data2, merge, limit);

    QByteArray text = snapshot ? std::move(*snapshot) : Serialise();
    const int pos = merge ? m_current : m_current + 1;
    if (merge)
        m_entries[size_t(m_current - 1)].delta = Rebase(m_entries[size_t(m_current - 1)].delta, m_present, text);
    else if (m_current >= 0)
        m_entries[size_t(m_current)].delta = Diff(text, m_present);

    // Every redo step beyond the new snapshot goes.
    m_entries.resize(size_t(pos));
    m_descriptions.resize(size_t(pos));
    Entry entry;
    entry.data1 = data1;
    entry.data2 = data2;
    m_entries.push_back(std::move(entry));
    m_descriptions.push_back(GetActionText(code));
    m_current = m_top = pos;

    // The buffer of the replaced present serialises the next snapshot,
    // unless somebody still holds it.
    if (m_present.isDetached())
        m_spare = std::move(m_present);
    m_present = std::move(text);

    TrimToLimit(limit);
    return true;
}

bool CUndoHistory::RecordChanges(int code, int data1, int data2, bool merge, int limit)
{
    if (merge) {
        Entry &entry = m_entries[size_t(m_current)];
        entry.changes.Append(std::move(m_changes));
        entry.data1 = data1;
        entry.data2 = data2;
        m_descriptions[size_t(m_current)] = GetActionText(code);
    } else {
        const int pos = m_current + 1;
        // Every redo step beyond the new one goes. The first state is where
        // the history starts: what led to it is not kept.
        m_entries.resize(size_t(pos));
        m_descriptions.resize(size_t(pos));
        Entry entry;
        if (pos > 0)
            entry.changes = std::move(m_changes);
        entry.data1 = data1;
        entry.data2 = data2;
        m_entries.push_back(std::move(entry));
        m_descriptions.push_back(GetActionText(code));
        m_current = m_top = pos;
    }
    m_changes.Clear();
    TrimToLimit(limit);
    return true;
}

void CUndoHistory::TrimToLimit(int limit)
{
    if (m_current < limit)
        return;
    const int n = m_current - limit + 1;
    // The oldest entries are deltas against their successors: nothing
    // newer depends on them.
    m_entries.erase(m_entries.begin(), m_entries.begin() + n);
    m_descriptions.erase(m_descriptions.begin(), m_descriptions.begin() + n);
    m_current -= n;
    m_top -= n;
    if (m_current < 0) {
        m_present = QByteArray();
        m_spare = QByteArray();
    }
    // The way to the first state kept leads from one no longer kept.
    if (!m_entries.empty())
        m_entries.front().changes.Clear();
}

QString CUndoHistory::GetActionText(int code)
{
    unsigned id = 0;
    switch (code & 0xF000) {
    case 0x1000:
        id = kIdsUndoActionsDocument;
        break;
    case 0x2000:
        id = kIdsUndoActionsItem;
        break;
    case 0x3000:
        id = kIdsUndoActionsResource;
        break;
    case 0x4000:
        id = kIdsUndoActionsSettings;
        break;
    default:
        return QString();
    }
    return FindActionText(id, code & 0xFFF);
}

void CUndoHistory::SetCurrentData(int data)
{
    if (m_current >= 0 && m_current < GetCount())
        m_entries[size_t(m_current)].data1 = data;
}

void CUndoHistory::UpdateUndoUI(CCmdUIState &ui) const
{
    ui.enabled = m_current >= 1;
    ui.text = ui.enabled ? FormatWith(kIdsUndoAction, GetDescription(m_current)) : LoadString(kIdsUndo);
}

void CUndoHistory::UpdateRedoUI(CCmdUIState &ui) const
{
    ui.enabled = m_current < m_top;
    ui.text = ui.enabled ? FormatWith(kIdsRedoAction, GetDescription(m_current + 1)) : LoadString(kIdsRedo);
}

QString CUndoHistory::GetDescription(int pos) const
{
    return pos >= 0 && pos < int(m_descriptions.size()) ? m_descriptions[size_t(pos)] : QString();
}

int CUndoHistory::GetData1(int pos) const
{
    return pos >= 0 && pos < GetCount() ? m_entries[size_t(pos)].data1 : 0;
}

int CUndoHistory::GetData2(int pos) const
{
    return pos >= 0 && pos < GetCount() ? m_entries[size_t(pos)].data2 : 0;
}

bool CUndoHistory::Replay(pugi::xml_node document, int from, int to, IChangeReplayTarget *target) const
{
    for (int i = from; i > to; --i)
        if (!m_entries[size_t(i)].changes.Undo(document, target))
            return false;
    for (int i = from + 1; i <= to; ++i)
        if (!m_entries[size_t(i)].changes.Redo(document, target))
            return false;
    return true;
}

QByteArray CUndoHistory::GetSnapshotText(int pos) const
{
    if (pos < 0 || pos > m_top || m_current < 0)
        return QByteArray();
    if (m_journalled) {
        if (!m_dom)
            return QByteArray();
        // On a copy, there and back again: the changes end as they were.
        pugi::xml_document copy;
        copy.reset(*m_dom);
        QByteArray text;
        if (m_changes.Undo(copy, nullptr) && Replay(copy, m_current, pos, nullptr))
            text = XmlToUtf8(copy);
        Replay(copy, pos, m_current, nullptr);
        m_changes.Redo(copy, nullptr);
        return text;
    }
    QByteArray text = m_present;
    for (int i = m_current - 1; i >= pos; --i)
        text = Apply(m_entries[size_t(i)].delta, text);
    for (int i = m_current + 1; i <= pos; ++i)
        text = Apply(m_entries[size_t(i)].delta, text);
    return text;
}

bool CUndoHistory::StepTo(int pos, IChangeReplayTarget *target)
{
    if (!m_journalled || !m_dom || pos < 0 || pos > m_top || m_current < 0)
        return false;
    const pugi::xml_node document = *m_dom;
    bool ok = m_changes.Undo(document, target);
    m_changes.Clear();
    ok = ok && Replay(document, m_current, pos, target);
    m_current = pos;
    m_lastAction = m_lastData1 = m_lastData2 = 0;
    return ok;
}

bool CUndoHistory::MoveTo(int pos, QByteArray *text)
{
    if (pos < 0 || pos > m_top || m_current < 0)
        return false;
    // One step at a time: the snapshot left behind becomes a delta against
    // the new present, which covers the same bytes as the one just used.
    while (m_current != pos) {
        const int next = pos < m_current ? m_current - 1 : m_current + 1;
        CTextDelta &d = m_entries[size_t(next)].delta;
        QByteArray nextText = Apply(d, m_present);
        m_entries[size_t(m_current)].delta = Reverse(d, m_present);
        d = CTextDelta();
        m_present = std::move(nextText);
        m_current = next;
    }
    m_lastAction = m_lastData1 = m_lastData2 = 0;
    if (text)
        *text = m_present;
    return true;
}
