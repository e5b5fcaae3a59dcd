-- What the Fight School's lessons share: the lesson's text in a panel at the
-- top of the window, steps that end once their goal is reached, the keys each
-- step listens to, and Escape, which ends the lesson and lets the menu open.
--
-- A lesson calls lesson.start(title, steps). Each step is a table:
--   text  what the step asks of the player (at most 256 characters), or a
--         function that answers it
--   keys  optional: a function per key code, run when the key is pressed
--   goal  optional: a function that answers true once the step is done;
--         without one the step waits for a key that calls lesson.next()
--   enter optional: a function run when the step begins

lesson = {}

local KEY_ESCAPE = 27
-- Below the HUD's corners, whose scores and names reach 80 pixels down.
local PANEL_X, PANEL_Y, PANEL_H = 20, 90, 170

local current = { title = "", steps = {}, step = 1, turns = 0, finished = false }

-- The step shown now and the number of steps.
function lesson.step()
	return current.step, #current.steps
end

function lesson.turns()
	return current.turns
end

function lesson.step_turns()
	return current.turns - current.step_start_turn
end

local function begin_step(n)
	current.step = n
	current.step_start_turn = current.turns
	local step = current.steps[n]
	if step and step.enter then step.enter() end
	if n == #current.steps and not current.finished then
		current.finished = true
		print("Fight School: " .. current.title .. " complete")
	end
end

function lesson.next()
	if current.step < #current.steps then begin_step(current.step + 1) end
end

local function check_goal()
	local step = current.steps[current.step]
	if step and step.goal and step.goal() then lesson.next() end
end

local function draw()
	local width = get_window_size()
	local step = current.steps[current.step]
	if not step then return end
	set_color(0, 0, 0, 0.6)
	draw_quad(PANEL_X, PANEL_Y, width - 2 * PANEL_X, PANEL_H)
	set_color(1, 0.85, 0.3, 1)
	draw_text(current.title, PANEL_X + 20, PANEL_Y + 12, FONTS.MEDIUM)
	set_color(1, 1, 1, 1)
	local text = step.text
	if type(text) == "function" then text = text() end
	draw_boxed_text(text, PANEL_X + 20, PANEL_Y + 50, width - 2 * PANEL_X - 40, 90, 20, FONTS.SMALL)
	set_color(0.7, 0.7, 0.7, 1)
	draw_text(string.format("Step %d of %d        Escape leaves the lesson", current.step, #current.steps),
		PANEL_X + 20, PANEL_Y + PANEL_H - 28, FONTS.SMALL)
	check_goal()
end

-- The keys of the step are the lesson's alone: the game sees neither their press nor their
-- release, also when the press moved the lesson on to a step without that key.
local held = {}

local function step_key(key)
	local step = current.steps[current.step]
	return step and step.keys and step.keys[key]
end

local function key_down(key)
	if key == KEY_ESCAPE then
		-- The game's own Escape then opens the menu.
		lesson.stop()
		end_tutorial()
		return 0
	end
	local action = step_key(key)
	if not action then return 0 end
	held[key] = true
	action()
	check_goal()
	return 1
end

local function key_up(key)
	if held[key] then
		held[key] = nil
		return 1
	end
	return 0
end

function lesson.stop()
	remove_hooks("lesson")
end

function lesson.start(title, steps)
	current = { title = title, steps = steps, step = 1, turns = 0, step_start_turn = 0, finished = false }
	held = {}
	remove_hooks("lesson")
	add_hook("draw2d", "lesson", draw)
	add_hook("key_down", "lesson", key_down)
	add_hook("key_up", "lesson", key_up)
	add_hook("enter_freeze", "lesson", function()
		current.turns = current.turns + 1
		check_goal()
	end)
	add_hook("leave_game", "lesson", lesson.stop)
	begin_step(1)
end

-- Every joint of a fighter to one state (1 contract, 2 extend, 3 hold, 4 relax).
function lesson.set_all_joints(player, state)
	for j = 0, 19 do set_joint_state(player, j, state) end
end

-- A table of joint names to states, for one fighter.
function lesson.set_joints(player, states)
	for name, state in pairs(states) do set_joint_state(player, JOINTS[name], state) end
end

lesson.KEY = { N = 110, L = 108, R = 114, T = 116, ONE = 49, TWO = 50, THREE = 51, FOUR = 52 }
