#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace lupora::testing {

// Tests that need a process of their own (a second copy of the program, a run killed on
// purpose) start this test program again, running only the child tests `filter` names. The
// child finds its orders in `variable` as "role|argument"; outside a child the variable is
// unset and the child tests skip themselves.
inline void startChild(QProcess& process, const char* variable, const QString& role,
                       const QString& argument, const QString& filter,
                       QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
    environment.insert(QString::fromLatin1(variable), role + QLatin1Char('|') + argument);
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=") + filter});
}

struct ChildOrders {
    QString role;
    QString argument;
};

// The orders this process was started with as a child, or nothing outside one.
inline std::optional<ChildOrders> childOrders(const char* variable) {
    const QString given = qEnvironmentVariable(variable);
    if (given.isEmpty()) {
        return std::nullopt;
    }
    return ChildOrders{given.section(QLatin1Char('|'), 0, 0), given.section(QLatin1Char('|'), 1)};
}

}  // namespace lupora::testing
