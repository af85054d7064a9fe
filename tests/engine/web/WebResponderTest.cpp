// Requests answered from memory: no socket, finished at the next poll in send order, with the
// outcomes a transfer would have.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/web/WebRequest.h"
#include "engine/web/WebRequests.h"
#include "engine/web/WebResponse.h"

namespace {

using engine::WebRequest;
using engine::WebRequests;
using engine::WebResponse;
using engine::WebResult;

// A scripted reply has its own status and body, but the request shows them only when a response
// counts as received: 200, 302 and 404 keep both, while a timeout, a refused connection, a body
// over the cap and a status of 0 leave code 0 and empty text.
TEST(WebResponder, OutcomesAreThoseOfATransfer) {
    struct Case {
        const char* name;
        WebResponse reply;
        // Limit in bytes, set on the request rather than the reply: 101 letters against 100 is one
        // too many, and the whole body is dropped, not cut.
        std::size_t cap;
        WebResult result;
        long code;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"ok", {200, {{"Date", "Mon, 04 Jan 2027 09:00:00 GMT"}}, "hello", WebResult::Success}, 100,
         WebResult::Success, 200, "hello"},
        {"not found keeps the body", {404, {}, "missing", WebResult::Success}, 100, WebResult::ProtocolError, 404,
         "missing"},
        {"redirect", {302, {}, "elsewhere", WebResult::Success}, 100, WebResult::ProtocolError, 302, "elsewhere"},
        {"timeout", {200, {}, "late", WebResult::Timeout}, 100, WebResult::Timeout, 0, ""},
        {"refused", {200, {}, "x", WebResult::ConnectionError}, 100, WebResult::ConnectionError, 0, ""},
        {"over the cap", {200, {}, std::string(101, 'a'), WebResult::Success}, 100, WebResult::BodyTooLarge, 0, ""},
        {"no status", {0, {}, "x", WebResult::Success}, 100, WebResult::ConnectionError, 0, ""},
    };
    WebRequests web;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda holds c by reference, which refers to an element of cases and so outlives the
        // responder. Each row removes its responder at the end, so the next row has the prefix to
        // itself.
        const int id = web.AddResponder("http://content.test", [&c](const WebRequest&) { return c.reply; });
        auto request = WebRequest::Get("http://content.test/file?t=1");
        request->SetMaxBodyBytes(c.cap);
        // ASSERT leaves the whole test here, as the checks below mean nothing for a request that
        // was not accepted.
        ASSERT_TRUE(web.Send(request));
        EXPECT_EQ(request->result(), WebResult::InProgress) << "nothing finishes inside Send";
        EXPECT_EQ(web.Pending(), 1u);
        web.Poll();
        EXPECT_EQ(request->result(), c.result);
        EXPECT_EQ(request->responseCode(), c.code);
        EXPECT_EQ(request->text(), c.body);
        EXPECT_TRUE(request->isDone());
        EXPECT_EQ(web.Pending(), 0u);
        web.RemoveResponder(id);
    }
    // The reply names the header "Date" and the lookup asks for "date", so header names must match
    // without regard to case.
    auto withDate = WebRequest::Get("http://content.test/a");
    web.AddResponder("http://content.test", [&](const WebRequest&) { return cases[0].reply; });
    web.Send(withDate);
    web.Poll();
    EXPECT_EQ(withDate->GetResponseHeader("date"), "Mon, 04 Jan 2027 09:00:00 GMT");
}

TEST(WebResponder, PrefixesEndAtAPathBoundaryAndTheLongestAnswers) {
    WebRequests web;
    web.SetMemoryOnly(true);
    std::vector<std::string> seen;
    // Builds a responder that logs its name and the URL before it answers. seen is held by
    // reference so that calls to different responders land in one list; who is copied because the
    // parameter is gone by the time Poll runs the responder.
    auto answer = [&](std::string who) {
        return [&seen, who](const WebRequest& r) -> std::optional<WebResponse> {
            seen.push_back(who + " " + r.url());
            return WebResponse{200, {}, who, WebResult::Success};
        };
    };
    web.AddResponder("http://host", answer("host"));
    web.AddResponder("http://host/res/", answer("res"));
    // An empty optional means no answer. With memory only set, such a request ends as a
    // ConnectionError, and this responder adds nothing to seen.
    web.AddResponder("http://quiet", [](const WebRequest&) { return std::optional<WebResponse>(); });
    struct Case {
        const char* url;
        WebResult result;
        const char* body;
    };
    const std::vector<Case> cases = {
        {"http://host", WebResult::Success, "host"},
        {"http://host/a", WebResult::Success, "host"},
        {"http://host?x=1", WebResult::Success, "host"},
        {"http://host/res/pkg.data", WebResult::Success, "res"},
        {"http://hostile/a", WebResult::ConnectionError, ""},  // not under "http://host"; memory only
        {"http://quiet/a", WebResult::ConnectionError, ""},    // the responder gives no answer
    };
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (const Case& c : cases) {
        requests.push_back(WebRequest::Get(c.url));
        web.Send(requests.back());
    }
    web.Poll();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        EXPECT_EQ(requests[i]->result(), cases[i].result);
        EXPECT_EQ(requests[i]->text(), cases[i].body);
    }
    // Four entries for six requests: hostile matches no prefix and quiet does not log. The URL
    // under /res/ lies below both host prefixes, yet only the longer one is asked.
    EXPECT_EQ(seen, (std::vector<std::string>{"host http://host", "host http://host/a", "host http://host?x=1",
                                              "res http://host/res/pkg.data"}));
}

TEST(WebResponder, AnswersComeInSendOrderAndCallbacksSendForTheNextPoll) {
    WebRequests web;
    web.AddResponder("http://mem", [](const WebRequest& r) {
        return std::optional<WebResponse>(WebResponse{200, {}, r.url(), WebResult::Success});
    });
    std::vector<std::string> order;
    // Declared outside the callback so that the request created there is still held when the
    // callback returns.
    std::shared_ptr<WebRequest> follow;
    auto first = WebRequest::Get("http://mem/1");
    first->SetCallback([&](WebRequest& r) {
        order.push_back(r.text());
        follow = WebRequest::Get("http://mem/3");
        follow->SetCallback([&](WebRequest& f) { order.push_back(f.text()); });
        web.Send(follow);
    });
    auto second = WebRequest::Get("http://mem/2");
    second->SetCallback([&](WebRequest& r) { order.push_back(r.text()); });
    web.Send(first);
    web.Send(second);
    web.Poll();
    EXPECT_EQ(order, (std::vector<std::string>{"http://mem/1", "http://mem/2"}));
    // The one left is /3, sent while the first Poll was running. That Poll must not answer it, or
    // a callback that keeps sending could hold Poll in a loop.
    EXPECT_EQ(web.Pending(), 1u);
    web.Poll();
    EXPECT_EQ(order.back(), "http://mem/3");

    // Aborted before its answer, or all at once: no responder call, an Aborted result.
    int calls = 0;
    web.AddResponder("http://count", [&](const WebRequest&) {
        ++calls;
        return std::optional<WebResponse>(WebResponse{});
    });
    auto aborted = WebRequest::Get("http://count/a");
    web.Send(aborted);
    aborted->Abort();
    web.Poll();
    EXPECT_EQ(aborted->result(), WebResult::Aborted);
    auto all = WebRequest::Get("http://count/b");
    web.Send(all);
    web.AbortAll();
    // Checked with no Poll in between, so AbortAll itself must set the result.
    EXPECT_EQ(all->result(), WebResult::Aborted);
    EXPECT_EQ(calls, 0);
}

}  // namespace
