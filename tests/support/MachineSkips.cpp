#include "support/MachineSkips.h"

#include <QFile>
#include <QFileInfo>

namespace MachineSkips {

namespace {

// The first skip message of a skipped test, on one line.
QByteArray skipReason(const ::testing::TestResult& result) {
    for (int i = 0; i < result.total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result.GetTestPartResult(i);
        if (part.skipped()) {
            QByteArray message = QByteArray(part.message()).simplified();
            return message.isEmpty() ? QByteArray("no reason given") : message;
        }
    }
    return "no reason given";
}

class SkipRecorder : public ::testing::EmptyTestEventListener {
public:
    explicit SkipRecorder(QString path) : m_path(std::move(path)) {}
    void OnTestEnd(const ::testing::TestInfo& info) override {
        const ::testing::TestResult* result = info.result();
        if (!result || !result->Skipped())
            return;
        // Test processes run side by side: one short appended line each, "reason<TAB>test" (a test
        // that runs again, in another font, counts once).
        QFile log(m_path);
        if (log.open(QIODevice::WriteOnly | QIODevice::Append))
            log.write(skipReason(*result) + '\t' + info.test_suite_name() + '.' + info.name() + '\n');
    }

private:
    QString m_path;
};

} // namespace

void recordSkipsOfThisRun() {
    const QString path = qEnvironmentVariable("VELTRANO_SKIP_LOG");
    if (path.isEmpty())
        return;
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipRecorder(path));
}

QString browserDriverMissing() {
    // Debian's chromium and nodejs come with the other packages; the driver comes from npm,
    // which a machine without a package registry cannot reach.
    if (!QFileInfo::exists(QStringLiteral(TESTS_DIR "/browser/node_modules/playwright-core")))
        return QStringLiteral(
            "the browser driver (playwright-core from npm, installed by scripts/install-deps "
            "into tests/browser) could not be installed");
    return {};
}

bool onCi() {
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

} // namespace MachineSkips
