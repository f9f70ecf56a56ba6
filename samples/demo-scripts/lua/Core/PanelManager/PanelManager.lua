PanelManager = {}
