#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The shape of a generated estimate: categories at the top level, works
// spread evenly over them, each work with its cost records cycling through
// the four resource kinds and their auxiliary variants. Every tenth work
// carries work-performance entries, every fiftieth a price offer, and every
// category ends with a subtotal.
struct EstimateShape
{
    int categories = 200;
    int works = 5000;
    int recordsPerWork = 8;
    // Price offers of named subcontractors (item_alt) on every work, two
    // records each; none by default, so that the other shapes stay as they were.
    int offersPerWork = 0;
    uint32_t seed = 1;
};

// A valid standard estimate of that shape, as a file holds it.
QByteArray GenerateEstimate(const EstimateShape &shape);
bool WriteEstimate(const QString &path, const EstimateShape &shape);

// How many records the document's node cache holds for the shape.
int ExpectedCacheCount(const EstimateShape &shape);
