#pragma once

#include <QString>
#include <QtGlobal>

// Hostile inputs run in a child process of the test program, under an
// address-space and a time limit: a regression that would exhaust memory or
// hang fails its test instead of taking the machine down.
//
//     TEST(Hostile, Case)
//     {
//         if (!InBoundedChild()) {
//             ExpectPassesBounded({512 << 20, 10}, path);
//             return;
//         }
//         ... the hostile work and its checks, in the child ...
//     }
struct BoundedLimits
{
    qint64 addressSpace = 512ll << 20; // bytes above what the child holds when its case starts
    int seconds = 10;                  // wall time of the whole child
};

// True in the child that ExpectPassesBounded started: the limits then hold.
bool InBoundedChild();
// What the parent handed to the child (a path, say).
QString BoundedChildArgument();

// Runs the current test again in a child under the limits and expects it to
// pass: a crash, running out of memory, a failed check or overrunning the
// time fails the test, with the child's output.
void ExpectPassesBounded(const BoundedLimits &limits, const QString &argument = QString());

// The peak of the resident memory from its construction on, above what the
// process held then: the kernel's high-water mark, reset at construction.
class CPeakMemory
{
public:
    CPeakMemory();
    qint64 Growth() const;

private:
    qint64 m_start = 0;
};
