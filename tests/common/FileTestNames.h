#pragma once

#include <QString>
#include <gtest/gtest.h>
#include <string>

// Names of test cases whose parameter is a file: the file's base name, not
// its path (ctest lists and filters by these names, and a checkout's folder
// has no place in them).

// "/a/b/sample_estimate.vrv" and "templates\\default.bin" give
// "sample_estimate" and "default"; what gtest does not take in a name (all
// but [A-Za-z0-9_]) becomes '_'. An empty name gives the case's index.
std::string FileTestName(const QString &path, size_t index);

// The generator for INSTANTIATE_TEST_SUITE_P over paths (const char *,
// QString, std::string).
struct FileNameParam
{
    template <class T> std::string operator()(const ::testing::TestParamInfo<T> &info) const
    {
        return FileTestName(ToQString(info.param), info.index);
    }

private:
    static QString ToQString(const char *path) { return QString::fromUtf8(path); }
    static QString ToQString(const std::string &path) { return QString::fromStdString(path); }
    static QString ToQString(const QString &path) { return path; }
};

// The generator for parameters that hold the path in a member:
// FileNameOf(&TemplateCase::file).
template <class Case, class Path> auto FileNameOf(Path Case::*member)
{
    return [member](const ::testing::TestParamInfo<Case> &info) {
        return FileNameParam()(::testing::TestParamInfo<Path>(info.param.*member, info.index));
    };
}
