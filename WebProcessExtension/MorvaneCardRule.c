#include "MorvaneCardRule.h"

#include "MorvaneCore/CardNumbers/CardNumberRule.h"

// The engine gives a native function a text as UTF-8 that ends at its first lone surrogate, and
// a plain C string ends at its first NUL, so a card number after either would go unread. The
// functions the world sees hand the native ones the whole text, each lone surrogate as U+FFFD
// (one UTF-16 unit, as it was), and the native ones read it with its length.
static const char wrapperSource[] =
    "(function (value, find) {"
    "  const lone = /[\\ud800-\\udbff](?![\\udc00-\\udfff])|(?<![\\ud800-\\udbff])[\\udc00-\\udfff]/g;"
    "  const replace = String.prototype.replace, text = String;"
    "  const whole = (s) => replace.call(text(s), lone, '\\ufffd');"
    "  return [(s) => value(whole(s)), (s) => find(whole(s))];"
    "})";

GBytes* morvaneCardRuleText(JSCValue* value) {
    if (!value || !jsc_value_is_string(value)) return NULL;
    return jsc_value_to_string_as_bytes(value);
}

static gboolean cardNumberCalled(JSCValue* value, gpointer data) {
    (void)data;
    GBytes* bytes = morvaneCardRuleText(value);
    if (!bytes) return FALSE;
    gsize length = 0;
    const char* text = g_bytes_get_data(bytes, &length);
    const gboolean card = text && morvaneCardNumberValue(text, length);
    g_bytes_unref(bytes);
    return card;
}

// The UTF-16 units the UTF-8 bytes from `from` to `to` stand for: one for each lead byte, two for
// a four-byte one.
static size_t unitsBetween(const char* text, size_t from, size_t to) {
    size_t units = 0;
    for (size_t at = from; at < to; at++) {
        const unsigned char c = (unsigned char)text[at];
        if ((c & 0xC0) == 0x80) continue;
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

static JSCValue* cardNumbersCalled(JSCValue* value, gpointer data) {
    (void)data;
    JSCContext* context = jsc_context_get_current();
    GPtrArray* spans = g_ptr_array_new_with_free_func(g_object_unref);
    GBytes* bytes = morvaneCardRuleText(value);
    gsize length = 0;
    const char* text = bytes ? g_bytes_get_data(bytes, &length) : NULL;
    if (text) {
        size_t from = 0, start = 0, end = 0, units = 0;
        while (from < length && morvaneCardNumberFind(text, length, from, &start, &end)) {
            units += unitsBetween(text, from, start);
            g_ptr_array_add(spans, jsc_value_new_number(context, (double)units));
            units += unitsBetween(text, start, end);
            g_ptr_array_add(spans, jsc_value_new_number(context, (double)units));
            from = end;
        }
    }
    if (bytes) g_bytes_unref(bytes);
    JSCValue* out = jsc_value_new_array_from_garray(context, spans);
    g_ptr_array_unref(spans);
    return out;
}

void morvaneCardRuleInstall(JSCContext* context) {
    JSCValue* wrap = jsc_context_evaluate(context, wrapperSource, -1);
    JSCValue* value = jsc_value_new_function(context, "cardNumber", G_CALLBACK(cardNumberCalled), NULL, NULL, G_TYPE_BOOLEAN,
                                             1, JSC_TYPE_VALUE);
    JSCValue* find = jsc_value_new_function(context, "cardNumbers", G_CALLBACK(cardNumbersCalled), NULL, NULL,
                                            JSC_TYPE_VALUE, 1, JSC_TYPE_VALUE);
    JSCValue* both = wrap && jsc_value_is_function(wrap)
                         ? jsc_value_function_call(wrap, JSC_TYPE_VALUE, value, JSC_TYPE_VALUE, find, G_TYPE_NONE)
                         : NULL;
    if (both && jsc_value_is_array(both)) {
        JSCValue* global = jsc_context_get_global_object(context);
        JSCValue* wholeValue = jsc_value_object_get_property_at_index(both, 0);
        JSCValue* wholeFind = jsc_value_object_get_property_at_index(both, 1);
        jsc_value_object_define_property_data(global, "__morvaneCardNumber", JSC_VALUE_PROPERTY_CONFIGURABLE, wholeValue);
        jsc_value_object_define_property_data(global, "__morvaneCardNumbers", JSC_VALUE_PROPERTY_CONFIGURABLE, wholeFind);
        g_object_unref(wholeFind);
        g_object_unref(wholeValue);
        g_object_unref(global);
    }
    if (both) g_object_unref(both);
    if (wrap) g_object_unref(wrap);
    if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
    g_object_unref(find);
    g_object_unref(value);
}
