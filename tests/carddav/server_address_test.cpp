// Server addresses: what the user types, and hrefs that name the same
// resource.
#include "carddav/server_address.h"

#include <gtest/gtest.h>

namespace carddav {
namespace {

// Plain http:// only to this machine (localhost, 127.0.0.0/8, ::1); no
// password or fragment kept.
TEST(ServerAddress, UserTextBecomesAUrl) {
    const std::pair<const char*, const char*> cases[] = {
        // What the user typed, the URL ("": refused).
        {"  dav.example.org/jane/  ", "https://dav.example.org/jane/"},
        {"https://jane:secret@dav.example.org/a#b", "https://dav.example.org/a"},
        {"http://localhost:5232/", "http://localhost:5232/"},
        {"http://127.1.2.3:5232/", "http://127.1.2.3:5232/"},
        {"http://[::1]:5232/", "http://[::1]:5232/"},
        {"http://dav.example.org/", ""},
        {"http://localhost.example.org/", ""},
        {"http://128.0.0.1/", ""},
        {"http://192.168.1.2/", ""},
        {"ftp://dav.example.org/", ""},
        {"", ""},
        {"https://", ""},
    };
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        QString error;
        const std::optional<QUrl> url = UrlFromUserText(QString::fromUtf8(typed), error);
        EXPECT_EQ(url ? url->toString().toStdString() : "", expected);
        EXPECT_EQ(error.isEmpty(), *expected != '\0');
    }
}

TEST(ServerAddress, HrefsOfOneResourceAreAlike) {
    const QUrl base(QStringLiteral("https://dav.example.org/jane/contacts/"));
    for (const char* href : {"/jane/contacts/a%7Eb%20c.vcf", "a~b%20c.vcf",
                             "https://dav.example.org/jane/contacts/a~b c.vcf"}) {
        EXPECT_EQ(NormalizedHref(base, QString::fromLatin1(href)),
                  QStringLiteral("/jane/contacts/a~b%20c.vcf"))
            << href;
    }
    EXPECT_EQ(HostPortOf(base), QStringLiteral("dav.example.org:443"));
    EXPECT_EQ(HostPortOf(QUrl(QStringLiteral("http://Localhost:5232/"))),
              QStringLiteral("localhost:5232"));
}

}  // namespace
}  // namespace carddav
