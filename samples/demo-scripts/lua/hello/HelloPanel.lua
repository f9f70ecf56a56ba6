-- The view table of the first screen: its LuaBehaviour fills in the bound objects.
HelloPanel = HelloPanel or {}
