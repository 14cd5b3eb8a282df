// The default web context gets the web-process extension before any test makes a view, as the
// program gives it before its first page: the engine hands processes it started without the
// extension to later views, so a suite making bare views would leave the next suite's pages
// without it when one program runs them together.
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include "MorvaneKit/Browser/PageScriptCall.h"

namespace {

class WebEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override { morvane::PageScriptCall::prepareContext(webkit_web_context_get_default()); }
};

const auto* const webEngineEnvironment = ::testing::AddGlobalTestEnvironment(new WebEngineEnvironment);

}  // namespace
