-- The demo game's first start-up script; it arrives with the resources.
print('demo-game: the start-up scripts of this release run')
