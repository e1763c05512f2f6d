// Names in upper case for lookups without regard to case, with the bytes of a name that is not
// UTF-8 kept as they are.
#include "platform/sys/FolderWalk.h"
#include "platform/sys/PathBytes.h"

#include <gtest/gtest.h>

TEST(FolderWalk, UpperCaseKeepsTheBytesOfANameThatIsNotUtf8) {
    const struct {
        QByteArray name, upper;
    } cases[] = {
        {"caf\xe9.png", "CAF\xe9.PNG"},
        {"caf\xe8.png", "CAF\xe8.PNG"},
        {"\xe9t\xe9", "\xe9T\xe9"},
        {"caf\xc3\xa9.png", "CAF\xc3\x89.PNG"},
        // A character written with a surrogate pair whose second half lies where kept bytes do.
        {"a\xf0\x9f\x92\x80\xff", "A\xf0\x9f\x92\x80\xff"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathBytes::encode(FolderWalk::toUpper(PathBytes::decode(c.name))), c.upper)
            << c.name.toStdString();
}
