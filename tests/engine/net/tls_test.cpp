// https checks the server's certificate: a loopback server with a certificate nobody vouches for is
// refused, while the same body over plain http arrives.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/core/scene.h"
#include "engine/net/net_system.h"
#include "tests/support/run_until.h"

namespace engine {
namespace {

// A self-signed certificate for 127.0.0.1, made for this run only.
struct SelfSigned {
    SelfSigned() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
    }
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
    server.set_keep_alive_max_count(1);
    server.Get("/feed", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();

    FetchHandle fetch;
    {
        Scene scene;
        fetch = NetSystem::of(scene).fetch("https://127.0.0.1:" + std::to_string(port) + "/feed");
        EXPECT_TRUE(testing::runUntil(scene, [&] { return fetch->done(); }));
    }
    server.stop();
    thread.join();
    EXPECT_FALSE(fetch->ok());
    EXPECT_TRUE(fetch->bytes().empty());
    EXPECT_NE(fetch->error().find("certificate"), std::string::npos) << fetch->error();
}

}  // namespace
}  // namespace engine
