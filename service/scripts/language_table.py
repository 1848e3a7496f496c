#!/usr/bin/env python3
"""Prints the README's table of what a running service reaches offline, by
client language, from its pairs endpoint:

    service/scripts/language_table.py http://127.0.0.1:8089 KEY
"""
import json
import sys
import urllib.request

# The client's translation languages, in its catalogue order.
LANGUAGES = [
    ("Afrikaans", "af"), ("Albanian", "sq"), ("Arabic", "ar"), ("Belarusian", "be"),
    ("Bulgarian", "bg"), ("Catalan", "ca"), ("Simplified Chinese", "zh-CN"),
    ("Chinese Traditional", "zh-TW"), ("Croatian", "hr"), ("Czech", "cs"), ("Danish", "da"),
    ("Dutch", "nl"), ("English", "en"), ("Estonian", "et"), ("Filipino", "tl"), ("Finnish", "fi"),
    ("French", "fr"), ("Galician", "gl"), ("German", "de"), ("Greek", "el"), ("Hebrew", "iw"),
    ("Hindi", "hi"), ("Hungarian", "hu"), ("Icelandic", "is"), ("Indonesian", "id"), ("Irish", "ga"),
    ("Italian", "it"), ("Japanese", "ja"), ("Korean", "ko"), ("Latvian", "lv"), ("Lithuanian", "lt"),
    ("Macedonian", "mk"), ("Malay", "ms"), ("Maltese", "mt"), ("Norwegian", "no"), ("Persian", "fa"),
    ("Polish", "pl"), ("Portuguese Portugal", "pt-PT"), ("Portuguese", "pt"), ("Romanian", "ro"),
    ("Russian", "ru"), ("Serbian", "sr"), ("Slovak", "sk"), ("Slovenian", "sl"), ("Spanish", "es"),
    ("Kiswahili", "sw"), ("Swedish", "sv"), ("Thai", "th"), ("Turkish", "tr"), ("Ukrainian", "uk"),
    ("Vietnamese", "vi"), ("Welsh", "cy"), ("Yiddish", "yi"),
]


def main():
    base, key = sys.argv[1], sys.argv[2]
    with urllib.request.urlopen(f"{base}/ajax/services/language/pairs?key={key}") as answer:
        data = json.loads(answer.read().decode("utf-8"))["responseData"]
    direct, pivot, dictionary = {}, {}, {}
    for p in data["translation"]:
        (pivot if p.get("pivot") else direct).setdefault(p["source"], []).append(p["target"])
    for p in data["dictionary"]:
        dictionary.setdefault(p["source"], []).append(p["target"])

    def cell(codes):
        return ", ".join(sorted(codes)) if codes else "-"

    print("| language | code | translates to | through a pivot | dictionaries to |")
    print("|---|---|---|---|---|")
    for name, code in LANGUAGES:
        print(f"| {name} | {code} | {cell(direct.get(code))} | {cell(pivot.get(code))} "
              f"| {cell(dictionary.get(code))} |")


if __name__ == "__main__":
    main()
