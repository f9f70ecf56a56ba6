-- The first screen after the update: the greeting of the installed release.
HelloPanelCtrl = HelloPanelCtrl or {}

function HelloPanelCtrl.OnCreate(args)
    HelloPanel.greeting.text = args[1]
    print('demo-game: first screen says "' .. args[1] .. '"')
end
