#include "core/ShortDateTimeTexts.h"

#include <gtest/gtest.h>

// The short time is hours and minutes as the locale writes them, never with seconds (the C
// locale's short form has them); the list texts of one fill read the same.
TEST(ShortDateTimeTexts, ShortTimesHaveNoSeconds) {
    const QTime time(18, 55, 42);
    struct Case {
        const char* locale;
        const char* expected;
    } cases[] = {{"C", "18:55"}, {"de_DE", "18:55"}, {"en_US", "6:55"}};
    for (const Case& c : cases) {
        const QLocale locale{QString::fromLatin1(c.locale)};
        const QString text = ShortDateTimeTexts::shortTime(time, locale);
        EXPECT_TRUE(text.startsWith(QLatin1String(c.expected))) << c.locale << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("42"))) << c.locale << ": " << text.toStdString();
        EXPECT_FALSE(ShortDateTimeTexts::timeFormat(locale).contains(QLatin1Char('s'))) << c.locale;
    }
    EXPECT_TRUE(ShortDateTimeTexts::shortTime(QTime()).isEmpty());

    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    ShortDateTimeTexts texts;
    EXPECT_EQ(texts.time(time), QStringLiteral("18:55"));
    EXPECT_TRUE(texts.time(QTime()).isEmpty());
    QLocale::setDefault(saved);
}
