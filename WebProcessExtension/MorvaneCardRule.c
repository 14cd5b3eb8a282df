#include "MorvaneCardRule.h"

#include <string.h>

#include "MorvaneCore/CardNumbers/CardNumberRule.h"

static gboolean cardNumberCalled(const char* value, gpointer data) {
    (void)data;
    return value && morvaneCardNumberValue(value, strlen(value));
}

// The UTF-16 units the UTF-8 bytes from `from` to `to` stand for: one for each lead byte, two for
// a four-byte one. A lone surrogate the engine wrote in three bytes is one unit, as it was.
static size_t unitsBetween(const char* text, size_t from, size_t to) {
    size_t units = 0;
    for (size_t at = from; at < to; at++) {
        const unsigned char c = (unsigned char)text[at];
        if ((c & 0xC0) == 0x80) continue;
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

static JSCValue* cardNumbersCalled(const char* text, gpointer data) {
    (void)data;
    JSCContext* context = jsc_context_get_current();
    GPtrArray* spans = g_ptr_array_new_with_free_func(g_object_unref);
    if (text) {
        const size_t length = strlen(text);
        size_t from = 0, start = 0, end = 0, bytes = 0, units = 0;
        while (from < length && morvaneCardNumberFind(text, length, from, &start, &end)) {
            units += unitsBetween(text, bytes, start);
            g_ptr_array_add(spans, jsc_value_new_number(context, (double)units));
            units += unitsBetween(text, start, end);
            g_ptr_array_add(spans, jsc_value_new_number(context, (double)units));
            bytes = end;
            from = end > start ? end : start + 1;
        }
    }
    JSCValue* out = jsc_value_new_array_from_garray(context, spans);
    g_ptr_array_unref(spans);
    return out;
}

void morvaneCardRuleInstall(JSCContext* context) {
    JSCValue* global = jsc_context_get_global_object(context);
    JSCValue* value = jsc_value_new_function(context, "cardNumber", G_CALLBACK(cardNumberCalled), NULL, NULL, G_TYPE_BOOLEAN,
                                             1, G_TYPE_STRING);
    JSCValue* find = jsc_value_new_function(context, "cardNumbers", G_CALLBACK(cardNumbersCalled), NULL, NULL,
                                            JSC_TYPE_VALUE, 1, G_TYPE_STRING);
    jsc_value_object_define_property_data(global, "__morvaneCardNumber", JSC_VALUE_PROPERTY_CONFIGURABLE, value);
    jsc_value_object_define_property_data(global, "__morvaneCardNumbers", JSC_VALUE_PROPERTY_CONFIGURABLE, find);
    g_object_unref(find);
    g_object_unref(value);
    g_object_unref(global);
}
