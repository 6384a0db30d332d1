// Writes a generated estimate for benchmarks and manual tests:
//   velm_generate_estimate <file> [works] [categories] [records per work] [seed]

#include "bench/EstimateGenerator.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

// An argument starting with '-' prints the usage. Counts go through atoi, so text reads as 0, and
// the seed is taken unchecked.
int main(int argc, char **argv)
{
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s <file> [works] [categories] [records per work] [seed]\n", argv[0]);
        return 2;
    }
    EstimateShape shape;
    if (argc > 2)
        shape.works = std::atoi(argv[2]);
    if (argc > 3)
        shape.categories = std::atoi(argv[3]);
    if (argc > 4)
        shape.recordsPerWork = std::atoi(argv[4]);
    if (argc > 5)
        shape.seed = static_cast<uint32_t>(std::strtoul(argv[5], nullptr, 10));
    // Zero works or records are allowed, but at least one category is required.
    if (shape.works < 0 || shape.categories < 1 || shape.recordsPerWork < 0) {
        std::fprintf(stderr, "works and records must not be negative, categories at least 1\n");
        return 2;
    }
    if (!WriteEstimate(QString::fromLocal8Bit(argv[1]), shape)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    // Reports the shape actually written and the number of cached records it should produce.
    std::printf("%s: %d works in %d categories, %d cost records each, %d cached records\n", argv[1], shape.works,
                shape.categories, shape.recordsPerWork, ExpectedCacheCount(shape));
    return 0;
}
