/*
 * Runs a modal dialog in which the end of a recording can be set as a length or as a date and
 * time. Each of the two fields updates the other, and the syncing flag stops the echo. The
 * recording is written to only by OK, and only with a length of at least one minute; Cancel leaves
 * it as it was.
 */
#include "streaming/RecordingEndDialog.h"

#include "core/GlobalsDialogs.h"
#include "core/LanguageConstants.h"
#include "receiver/VLCShell.h"
#include "ui/ccOkCancel.h"

#include <QDateTimeEdit>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>
#include <QVBoxLayout>

namespace RecordingEndDialog {

bool edit(VLCShell& recording, QWidget* parent) {
    QDialog dialog(parent, Qt::Sheet);
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    const QDateTime start = recording.CreationDate;
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    form->addRow(LanguageConstants::kStart() + QLatin1Char(':'),
                 new QLabel(QLocale::system().toString(start.date(), QLocale::ShortFormat) +
                            QStringLiteral(" - ") +
                            QLocale::system().toString(start.time(), QLocale::ShortFormat)));
    auto* length = new QSpinBox(&dialog);
    // Negative lengths are let in so that an end before the start can be displayed while editing;
    // OK refuses them.
    length->setRange(-100000, 100000);
    length->setSuffix(QStringLiteral(" min"));
    auto* end = new QDateTimeEdit(&dialog);
    end->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
    end->setCalendarPopup(true);
    form->addRow(LanguageConstants::kDuration() + QLatin1Char(':'), length);
    form->addRow(LanguageConstants::kEnd() + QLatin1Char(':'), end);
    auto* buttons = new ccOkCancel(&dialog);
    buttons->setFixedSize(202, 22);
    layout->addWidget(buttons, 0, Qt::AlignRight);

    // Without a valid end the dialog proposes 60 minutes. An existing one is rounded to whole
    // minutes, so 90 seconds show as 2.
    const qint64 minutes = recording.EndDate.isValid() ? qRound(start.secsTo(recording.EndDate) / 60.0) : 60;
    length->setValue(int(minutes));
    end->setDateTime(start.addSecs(minutes * 60));
    // The lambdas hold this and the other locals by reference, which works because exec() returns
    // before the function does.
    bool syncing = false;
    QObject::connect(length, &QSpinBox::valueChanged, &dialog, [&](int m) {
        if (syncing)
            return;
        syncing = true;
        end->setDateTime(start.addSecs(qint64(m) * 60));
        syncing = false;
    });
    QObject::connect(end, &QDateTimeEdit::dateTimeChanged, &dialog, [&](const QDateTime& d) {
        if (syncing)
            return;
        // Without the flag, setting the length would set the end again, and an end that is not a
        // whole number of minutes from the start would jump while being edited.
        syncing = true;
        length->setValue(int(qRound(start.secsTo(d) / 60.0)));
        syncing = false;
    });
    QObject::connect(buttons, &ccOkCancel::OkAction, &dialog, [&] {
        if (length->value() < 1) {
            Globals::ShowInfo(QStringLiteral("Wrong recording length!"), &dialog, QString());
            return;
        }
        const QDateTime e = end->dateTime();
        // The end carries the seconds of the start; they are cut off here, so 21:00:40 is stored
        // as 21:00:00.
        recording.EndDate = QDateTime(e.date(), QTime(e.time().hour(), e.time().minute()));
        dialog.accept();
    });
    QObject::connect(buttons, &ccOkCancel::CancelAction, &dialog, &QDialog::reject);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace RecordingEndDialog
