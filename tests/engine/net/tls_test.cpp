// https checks the server's certificate: a loopback server with a certificate nobody vouches for is
// refused, one whose certificate the fetch is told to trust answers, and an https answer never
// redirects the fetch to plain http.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cctype>
#include <cstdio>

#include <memory>
#include <optional>

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/core/scene.h"
#include "engine/net/net_system.h"
#include "tests/engine/files/temp_folder.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_until.h"

namespace engine {
namespace {

// A self-signed certificate for 127.0.0.1, made for this run only.
struct SelfSigned {
    // Fills in the certificate field by field and signs at the end, because the signature covers
    // what was set before it; a later change would make it invalid.
    SelfSigned() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        // Versions count from zero, so 2 means X.509 version 3, the one that allows extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from now for 3600 seconds, an hour.
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        // Points into the certificate, so adding the entry edits the subject in place and the name
        // must not be freed here.
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer equal to subject is what makes it self-signed; the call copies the name.
        X509_set_issuer_name(cert, name);
        // For a URL with a numeric host, the check looks for an IP entry among the alternative
        // names, so the common name alone would not do.
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1");
        X509_add_ext(cert, san, -1);
        // X509_add_ext stored a copy, so this one is still ours to free.
        X509_EXTENSION_free(san);
        X509_sign(cert, key, EVP_sha256());
    }
    // The certificate as a PEM file, for FetchOptions::trustedCertificates.
    bool writePem(const std::filesystem::path& path) const {
        std::FILE* file = std::fopen(path.c_str(), "w");
        if (!file) return false;
        const bool written = PEM_write_X509(file, cert) == 1;
        // fclose comes first so that the file is closed even after a failed write; its result
        // counts too, since buffered bytes may reach the disk only then.
        return std::fclose(file) == 0 && written;
    }
    // The certificate holds its own reference to the key, so both are released separately. Both
    // calls accept null.
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

TEST(Tls, ACertificateNobodyVouchesForIsRefused) {
    SelfSigned identity;
    ASSERT_TRUE(identity.key && identity.cert);
    httplib::SSLServer server(identity.cert, identity.key);
    server.Get("/feed", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret", "text/plain");
    });

    // Outlives the scene and the server thread, so the checks below read a finished result after
    // both are gone.
    FetchHandle fetch;
    {
        const testing::ServerThread running(server);
        Scene scene;
        fetch = NetSystem::of(scene).fetch(running.url("https", "/feed"));
        EXPECT_TRUE(testing::runUntil(scene, [&] { return fetch->done(); }));
    }
    EXPECT_FALSE(fetch->ok());
    EXPECT_TRUE(fetch->bytes().empty());
    EXPECT_NE(fetch->error().find("certificate"), std::string::npos) << fetch->error();
}

// A URL as a query value ("/to?url=" + escaped(url), so a redirect to a redirect keeps its own query.
std::string escaped(const std::string& url) {
    std::string out;
    for (const char c : url) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') {
            out += c;
        } else {
            // Room for the percent sign, two digits and the closing zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        }
    }
    return out;
}

// An https server on loopback whose certificate the fetches below trust, with a redirect of our choice.
class TrustedTls : public ::testing::Test {
  protected:
    // Writes the certificate file first, as the options name it, and registers the routes before
    // the threads start serving them.
    void SetUp() override {
        ASSERT_TRUE(identity.key && identity.cert);
        ASSERT_TRUE(identity.writePem(folder / "trusted.pem"));
        options.trustedCertificates = (folder / "trusted.pem").string();
        tls.Get("/feed", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("over tls", "text/plain");
        });
        // Redirects to whatever URL the query names; the parameter arrives already decoded once.
        tls.Get("/to", [this](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(req.get_param_value("url"));
        });
        tlsRun.emplace(tls);

        plain.Get("/to", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(req.get_param_value("url"));
        });
        plainRun.emplace(plain);
        server.serve("/feed", "in the clear", 200, "text/plain");
    }
    // Stops both server threads while the servers and the rest of the fixture still exist.
    void TearDown() override {
        tlsRun.reset();
        plainRun.reset();
    }
    std::string httpsUrl(const std::string& path) const { return tlsRun->url("https", path); }
    std::string plainUrl(const std::string& path) const { return plainRun->url("http", path); }
    // Passes the options that name the trusted certificate; without them the https rows would fail
    // on the certificate, before any redirect.
    FetchHandle fetchAndWait(const std::string& url) {
        FetchHandle fetch = NetSystem::of(scene).fetch(url, options);
        EXPECT_TRUE(testing::runUntil(scene, [&] { return fetch->done(); })) << url;
        return fetch;
    }

    // Must stay above tls: members are initialised in order of declaration, and tls takes its
    // certificate and key from here.
    SelfSigned identity;
    testing::TempFolder folder;
    FetchOptions options;
    httplib::SSLServer tls{identity.cert, identity.key};
    httplib::Server plain;  // redirects only
    testing::LoopbackServer server;
    // Optional because a ServerThread serves from its construction on, and the routes are known
    // only in SetUp.
    std::optional<testing::ServerThread> tlsRun, plainRun;
    Scene scene;
};

TEST_F(TrustedTls, RedirectsNeverLeadFromHttpsToHttp) {
    const std::string clear = server.url("/feed");
    struct Row {
        const char* name;
        std::string url;
        const char* body;  // nullptr: refused
    };
    // The row with three hops shows that the rule applies to the hop from https to http, whatever
    // scheme the fetch began with. In the last row substr(4) cuts "http" off and HTTP replaces it,
    // so the scheme has to be compared without regard to case.
    const Row rows[] = {
        {"https, trusted", httpsUrl("/feed"), "over tls"},
        {"https to https", httpsUrl("/to?url=" + escaped(httpsUrl("/feed"))), "over tls"},
        {"http to http", plainUrl("/to?url=" + escaped(clear)), "in the clear"},
        {"http to https", plainUrl("/to?url=" + escaped(httpsUrl("/feed"))), "over tls"},
        {"https to http", httpsUrl("/to?url=" + escaped(clear)), nullptr},
        {"http to https to http", plainUrl("/to?url=" + escaped(httpsUrl("/to?url=" + escaped(clear)))),
         nullptr},
        {"https to HTTP in capitals", httpsUrl("/to?url=HTTP" + clear.substr(4)), nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Hits add up over the rows, and the http to http row raises them, so a refused row
        // compares with the count just before it.
        const int before = server.hits("/feed");
        FetchHandle fetch = fetchAndWait(row.url);
        if (row.body) {
            ASSERT_TRUE(fetch->ok()) << fetch->error();
            EXPECT_EQ(fetch->text(), row.body);
        } else {
            EXPECT_FALSE(fetch->ok());
            EXPECT_NE(fetch->error().find("refused a redirect from https to http"), std::string::npos)
                << fetch->error();
            EXPECT_TRUE(fetch->bytes().empty());
            EXPECT_EQ(server.hits("/feed"), before);  // the plain URL was never asked
        }
    }
}

}  // namespace
}  // namespace engine
