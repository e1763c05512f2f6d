#pragma once
// The rounds of one measured step and the bar it is judged by. A first round runs in a process
// that has not done the step before, as a user's first open does; one process's first round is
// one process's noise, so a bar is judged on the median of the first rounds of kFreshProcesses
// fresh processes. Where all rounds run in one process, scripts/bench runs the benchmark once
// whole and then kFreshProcesses - 1 times more with VELTRANO_BENCH_FIRST_ROUNDS set, in which
// each figure takes its first round only (rounds()); where each round runs in a process of its
// own, the first kFreshProcesses rounds are those first rounds. Best and median show what a warm
// program does. print() writes a line to read and one that scripts/bench gathers into its table.
#include <QApplication>
#include <QFont>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sys/LocalTimeZone.h"
#include "platform/ui/MenuRoomStyle.h"

namespace Bench {

// Ends the benchmark: what could not be done, with what it was done to.
[[noreturn]] inline void fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::exit(1);
}

// The prefix of the lines scripts/bench gathers.
inline constexpr const char* kSummaryTag = "@figure";

// The fresh processes whose first rounds make a figure's median.
inline constexpr int kFreshProcesses = 5;

// Whether this process is one of those scripts/bench runs for the first rounds alone.
inline bool firstRoundsOnly() {
    static const bool only = qEnvironmentVariableIntValue("VELTRANO_BENCH_FIRST_ROUNDS") == 1;
    return only;
}

// The rounds of a loop that measures in this process: one where only its first round is asked for.
inline int rounds(int wanted) {
    return firstRoundsOnly() ? 1 : wanted;
}

inline double medianOf(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// Where a figure's first rounds come from.
enum class FirstRounds {
    // Every round in this process: its first round is one of them, the other processes' come from
    // the runs of first rounds alone.
    ThisProcess,
    // Each round in a fresh process of its own: the first kFreshProcesses rounds; or, where a
    // benchmark runs several fresh processes of many rounds, the first round of each (addFirstOfProcess).
    EachRound,
    // None: one figure of the whole run (the worst answer of many, a peak), judged as it is.
    WholeRun,
};

struct Figure {
    QString name;
    double bar = 0;
    QString unit;
    // Requests per second: more is better.
    bool higherIsBetter = false;
    QList<double> rounds;
    // A figure shown beside the judged ones (a floor a disk sets, which no program can lower).
    bool judged = true;
    FirstRounds from = FirstRounds::ThisProcess;
    // The first rounds of fresh processes, where they are not this figure's own first rounds.
    QList<double> firstsOfProcesses;

    Figure(const QString& name, double bar, const QString& unit = QStringLiteral("ms"),
           bool higherIsBetter = false)
        : name(name), bar(bar), unit(unit), higherIsBetter(higherIsBetter) {}
    // A figure with no bar.
    static Figure shown(const QString& name, const QString& unit) {
        Figure f(name, 0, unit);
        f.judged = false;
        return f;
    }
    Figure& eachRoundFresh() {
        from = FirstRounds::EachRound;
        return *this;
    }
    Figure& wholeRun() {
        from = FirstRounds::WholeRun;
        return *this;
    }

    void add(double v) { rounds << v; }
    void addFirstOfProcess(double v) {
        from = FirstRounds::EachRound;
        firstsOfProcesses << v;
    }
    double first() const { return rounds.isEmpty() ? 0 : rounds.first(); }
    double best() const {
        if (rounds.isEmpty())
            return 0;
        return higherIsBetter ? *std::max_element(rounds.begin(), rounds.end())
                              : *std::min_element(rounds.begin(), rounds.end());
    }
    // The same rule as the judged figure's and the final table's.
    double median() const { return medianOf(rounds); }
    // The first rounds of fresh processes this process measured.
    QList<double> firstRounds() const {
        if (!firstsOfProcesses.isEmpty())
            return firstsOfProcesses;
        return from == FirstRounds::EachRound ? rounds.mid(0, kFreshProcesses) : rounds.mid(0, 1);
    }
    // What the bar is judged on, as far as this process can tell: with the first rounds of other
    // processes to come, only scripts/bench judges.
    double judgedValue() const { return from == FirstRounds::EachRound ? medianOf(firstRounds()) : first(); }
    bool judgedHere() const { return from != FirstRounds::ThisProcess; }
    bool met() const {
        return !judged ||
               (!rounds.isEmpty() && (higherIsBetter ? judgedValue() >= bar : judgedValue() <= bar));
    }

    // The bar and, where this process judges, the verdict.
    QByteArray barText() const {
        const QByteArray u = unit.toUtf8();
        if (!judged)
            return " (no bar)";
        QByteArray text = QByteArray(" (bar ") + (higherIsBetter ? "at least " : "under ") +
                          QByteArray::number(bar) + ' ' + u;
        if (!judgedHere())
            return text + QByteArray(", on the median of ") + QByteArray::number(kFreshProcesses) +
                   " processes' first rounds)";
        return text + (met() ? "): met" : "): MISSED");
    }
    void print() const {
        const QByteArray n = name.toUtf8(), u = unit.toUtf8();
        const char* format = unit == QLatin1String("x") ? "%.2f" : "%.1f";
        if (firstRoundsOnly() && from == FirstRounds::ThisProcess) {
            std::printf("%-44s first round ", n.constData());
            std::printf(format, first());
            std::printf(" %s (this process's first round only)\n", u.constData());
        } else if (from == FirstRounds::EachRound) {
            std::printf("%-44s first rounds", n.constData());
            for (const double v : firstRounds()) {
                std::printf(" ");
                std::printf(format, v);
            }
            std::printf(" (each a fresh process), median ");
            std::printf(format, judgedValue());
            std::printf(", best ");
            std::printf(format, best());
            std::printf(" %s%s\n", u.constData(), barText().constData());
        } else {
            const char* line = unit == QLatin1String("x")
                                   ? "%-44s first %8.2f, best %8.2f, median %8.2f %s%s\n"
                                   : "%-44s first %8.1f, best %8.1f, median %8.1f %s%s\n";
            std::printf(line, n.constData(), first(), best(), median(), u.constData(), barText().constData());
        }
        printSummary();
    }
    // The line scripts/bench gathers, precise enough that it judges as met() does ("none" for a
    // figure with no bar): then where the first rounds come from, and those measured here.
    void printSummary() const {
        const QByteArray n = name.toUtf8(), u = unit.toUtf8();
        QByteArray values;
        for (const double v : firstRounds())
            values += (values.isEmpty() ? "" : ",") + QByteArray::number(v, 'f', 3);
        std::printf("%s\t%s\t%.3f\t%.3f\t%.3f\t%g\t%s\t%s\t%s\t%s\n", kSummaryTag, n.constData(), first(),
                    best(), median(), bar, u.constData(),
                    !judged          ? "none"
                    : higherIsBetter ? "higher"
                                     : "lower",
                    from == FirstRounds::EachRound  ? "each-round"
                    : from == FirstRounds::WholeRun ? "whole-run"
                                                    : "this-process",
                    values.isEmpty() ? "-" : values.constData());
        std::fflush(stdout);
    }
};

// A figure in milliseconds judged by its ratio to a floor measured in the same run (Floor.h):
// what the same step costs done plainly on this machine. Both are printed; the ratio is what
// scripts/bench gathers and judges, so that the bar holds on a slower or faster machine alike.
struct RatioFigure {
    QString name;
    double floorMs;
    Figure ms;
    Figure ratio;

    RatioFigure(const QString& name, double floorMs, double barRatio)
        : name(name), floorMs(floorMs), ms(name, 0),
          ratio(name + QStringLiteral(" / floor"), barRatio, QStringLiteral("x")) {}
    RatioFigure& eachRoundFresh() {
        ms.eachRoundFresh();
        ratio.eachRoundFresh();
        return *this;
    }

    void add(double milliseconds) {
        ms.add(milliseconds);
        ratio.add(floorMs > 0 ? milliseconds / floorMs : 0);
    }
    void addFirstOfProcess(double milliseconds) {
        ms.addFirstOfProcess(milliseconds);
        ratio.addFirstOfProcess(floorMs > 0 ? milliseconds / floorMs : 0);
    }
    void print() const {
        const QByteArray n = name.toUtf8();
        if (firstRoundsOnly() && ms.from == FirstRounds::ThisProcess)
            std::printf("%-44s first round %.1f ms; floor %.1f ms\n", n.constData(), ms.first(), floorMs);
        else
            std::printf("%-44s first %8.1f, best %8.1f, median %8.1f ms; floor %.1f ms\n", n.constData(),
                        ms.first(), ms.best(), ms.median(), floorMs);
        ratio.print();
    }
};

// A figure judged by its ratio to a floor measured beside it in every round: the same step done
// by a bare program of the same kind, just before, so both meet the machine as it is then. The
// figure and its floor are printed; the ratio of each round is what scripts/bench gathers and
// judges.
struct PairedRatioFigure {
    Figure value;
    Figure floor;
    Figure ratio;

    PairedRatioFigure(const QString& name, const QString& unit, double barRatio, bool higherIsBetter)
        : value(name, 0, unit, higherIsBetter), floor(name, 0, unit, higherIsBetter),
          ratio(name + QStringLiteral(" / floor"), barRatio, QStringLiteral("x"), higherIsBetter) {}
    PairedRatioFigure& eachRoundFresh() {
        value.eachRoundFresh();
        floor.eachRoundFresh();
        ratio.eachRoundFresh();
        return *this;
    }

    void add(double v, double floorValue) {
        value.add(v);
        floor.add(floorValue);
        ratio.add(floorValue > 0 ? v / floorValue : 0);
    }
    void print() const {
        const QByteArray n = value.name.toUtf8(), u = value.unit.toUtf8();
        if (firstRoundsOnly() && value.from == FirstRounds::ThisProcess)
            std::printf("%-44s first round %.1f %s; floor %.1f\n", n.constData(), value.first(),
                        u.constData(), floor.first());
        else
            std::printf("%-44s first %8.1f, best %8.1f %s; floor first %8.1f, best %8.1f\n", n.constData(),
                        value.first(), value.best(), u.constData(), floor.first(), floor.best());
        ratio.print();
    }
};

// Runs each case in a process of its own, so that every case's first round is a first open:
// the benchmark started without a case starts itself once per case (the case as its last
// argument) and exits with the cases' worst exit status. In a started case it answers the
// case's name and takes it off the arguments. Call right after startLikeTheProgram.
inline QString caseInFreshProcess(int& argc, char** argv, std::initializer_list<const char*> cases) {
    if (argc > 1)
        for (const char* c : cases)
            if (std::string(argv[argc - 1]) == c) {
                argv[--argc] = nullptr;
                return QString::fromLatin1(c);
            }
    int worst = 0;
    for (const char* c : cases) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            std::vector<char*> args(argv, argv + argc);
            args.push_back(const_cast<char*>(c));
            args.push_back(nullptr);
            ::execv("/proc/self/exe", args.data());
            _exit(127);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
            worst = 1;
        else
            worst = std::max(worst, WEXITSTATUS(status));
    }
    std::exit(worst);
}

// What the program does first in main, before its application object: the local time zone
// pinned, fonts at 72 dots per inch (a point is a pixel); and no
// window system needed. Call it first in main.
inline void startLikeTheProgram(char** argv) {
    (void)argv;
    LocalTimeZone::pinForProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "72");
}

// What the program sets up right after its application object: the 12-point default font and
// its style.
inline void programLook() {
    QFont font = QApplication::font();
    font.setPointSize(12);
    QApplication::setFont(font);
    QApplication::setStyle(new MenuRoomStyle);
}

} // namespace Bench
