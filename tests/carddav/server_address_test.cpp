// Server addresses: what the user types, which addresses requests may go
// to, and hrefs that name the same resource.
#include "carddav/server_address.h"

#include <gtest/gtest.h>

namespace carddav {
namespace {

TEST(ServerAddress, UserTextBecomesAUrl) {
    struct Case {
        const char* typed;
        const char* url;  // nullptr: refused
    } cases[] = {
        {"dav.example.org", "https://dav.example.org/"},
        {"  dav.example.org/jane/  ", "https://dav.example.org/jane/"},
        {"https://jane:secret@dav.example.org/a#b", "https://dav.example.org/a"},
        {"http://localhost:5232/", "http://localhost:5232/"},
        {"http://127.0.0.1:5232/jane/", "http://127.0.0.1:5232/jane/"},
        {"http://[::1]:5232/", "http://[::1]:5232/"},
        {"http://dav.example.org/", nullptr},
        {"http://192.168.1.2/", nullptr},
        {"ftp://dav.example.org/", nullptr},
        {"", nullptr},
        {"https://", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QString error;
        const std::optional<QUrl> url = UrlFromUserText(QString::fromUtf8(c.typed), error);
        if (c.url == nullptr) {
            EXPECT_FALSE(url);
            EXPECT_FALSE(error.isEmpty());
        } else {
            ASSERT_TRUE(url) << error.toStdString();
            EXPECT_EQ(url->toString().toStdString(), c.url);
        }
    }
}

TEST(ServerAddress, OnlyThisMachineIsLoopback) {
    for (const char* host : {"localhost", "LOCALHOST", "127.0.0.1", "127.1.2.3", "::1"}) {
        EXPECT_TRUE(IsLoopbackHost(QString::fromLatin1(host))) << host;
    }
    for (const char* host : {"localhost.example.org", "10.0.0.1", "128.0.0.1", "example.org", ""}) {
        EXPECT_FALSE(IsLoopbackHost(QString::fromLatin1(host))) << host;
    }
}

TEST(ServerAddress, HrefsOfOneResourceAreAlike) {
    const QUrl base(QStringLiteral("https://dav.example.org/jane/contacts/"));
    const QString plain = NormalizedHref(base, QStringLiteral("/jane/contacts/a~b%20c.vcf"));
    EXPECT_EQ(plain, NormalizedHref(base, QStringLiteral("/jane/contacts/a%7Eb%20c.vcf")));
    EXPECT_EQ(plain, NormalizedHref(base, QStringLiteral("a~b%20c.vcf")));
    EXPECT_EQ(plain, NormalizedHref(
                         base, QStringLiteral("https://dav.example.org/jane/contacts/a~b c.vcf")));
    EXPECT_EQ(plain, QStringLiteral("/jane/contacts/a~b%20c.vcf"));
    EXPECT_EQ(HostPortOf(base), QStringLiteral("dav.example.org:443"));
    EXPECT_EQ(HostPortOf(QUrl(QStringLiteral("http://Localhost:5232/"))),
              QStringLiteral("localhost:5232"));
}

}  // namespace
}  // namespace carddav
