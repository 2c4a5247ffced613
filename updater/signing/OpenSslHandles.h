/*
 * One deleter with an overload for each OpenSSL type, so each unique_ptr alias frees its object
 * with the matching free call when it goes out of scope.
 */
#pragma once
// Owners of OpenSSL objects.
#include <openssl/bio.h>
#include <openssl/evp.h>

#include <memory>

namespace updater::signing {

struct OpenSslFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, OpenSslFree>;
using DigestContextPtr = std::unique_ptr<EVP_MD_CTX, OpenSslFree>;
using BioPtr = std::unique_ptr<BIO, OpenSslFree>;

} // namespace updater::signing
