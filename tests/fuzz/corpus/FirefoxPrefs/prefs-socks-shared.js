user_pref("network.proxy.type",1);
user_pref("network.proxy.share_proxy_settings", true);
user_pref("network.proxy.socks", "s");
user_pref("network.proxy.socks_port", 9050);
