namespace wl_system {}
