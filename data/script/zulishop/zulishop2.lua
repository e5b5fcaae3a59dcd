-- The ZuliShop: fighter 0 in the shop view with the shop's items listed at
-- the side of the window. A click on an item tries it on fighter 0; "Buy"
-- opens the item's page on the content server; "Close" (or another game
-- starting) puts fighter 0's own look back and ends the shop.

local SHOP_PAGE = "https://www.vorlanik.net/shop/item.php?id="
local CAMERA_ANGLE = 20
local PANEL_W, ROW_H, TOP = 300, 30, 60

-- A named colour's id, looked up once by name.
local function color_id(name)
	for id = 0, 129 do
		if get_color_info(id).name == name then return id end
	end
	return 0
end

local function trails_of(name)
	return function()
		local c = get_color_info(color_id(name))
		for trail = 0, 3 do set_separate_trail_color_2(0, trail, c.r, c.g, c.b, 1) end
	end
end

local items = {
	{ id = 101, name = "Crimson Blood", price = 150, try = function() set_blood_color(0, color_id("crimson")) end },
	{ id = 102, name = "Sapphire Torso", price = 300, try = function() set_torso_color(0, color_id("sapphire")) end },
	{ id = 103, name = "Dragon Gradient", price = 400,
		try = function() set_gradient_color(0, color_id("dragon"), color_id("gold")) end },
	{ id = 104, name = "Ghostly Ghost", price = 100, try = function() set_ghost_color(0, color_id("ghostly")) end },
	{ id = 105, name = "Toxic Impact", price = 120, try = function() set_ground_impact_color(0, color_id("toxic")) end },
	{ id = 106, name = "Flame Trails", price = 250, try = trails_of("flame") },
	{ id = 107, name = "Aqua Trails", price = 250, try = trails_of("aqua") },
}

local kept = nil      -- fighter 0's own look, from set_zulishop
local chosen = nil    -- the item tried on last
local open = false

local function open_shop()
	if open then return end
	open = true
	kept = set_zulishop(0)
	start_zulishop_camera(CAMERA_ANGLE)
end

local function put_look_back()
	set_blood_color(0, kept.blood_color)
	set_torso_color(0, kept.torso_color)
	set_ghost_color(0, kept.ghost_color)
	set_ground_impact_color(0, kept.impact_color)
	set_gradient_color(0, kept.grad_pri_color, kept.grad_sec_color)
	for trail, part in ipairs({ "lh", "rh", "ll", "rl" }) do
		set_separate_trail_color_2(0, trail - 1, kept[part .. "_trail_r"], kept[part .. "_trail_g"],
			kept[part .. "_trail_b"], kept[part .. "_trail_a"])
	end
end

local function close_shop()
	if not open then return end
	open = false
	put_look_back()
	-- The game puts each body part's gradient back and says whether all are drawn as before:
	-- the snapshot below holds only the head's gradient entries, which a gradient tried on leaves.
	local gradients_back = uninit_zulishop()
	remove_hooks("zulishop")
	local now, same = set_zulishop(0), gradients_back
	for key, value in pairs(kept) do
		if now[key] ~= value then same = false end
	end
	print(same and "ZuliShop closed, look restored" or "ZuliShop closed, look not restored")
end

-- The panel's rows: the items, then "Buy" and "Close".
local function row_y(i)
	return TOP + 50 + (i - 1) * ROW_H
end

local function row_at(x, y)
	local width = get_window_size()
	if x < width - PANEL_W or y < row_y(1) then return nil end
	local i = math.floor((y - row_y(1)) / ROW_H) + 1
	if i >= 1 and i <= #items + 2 then return i end
	return nil
end

local function draw()
	open_shop()
	local width = get_window_size()
	local x = width - PANEL_W
	set_color(0, 0, 0, 0.65)
	draw_quad(x, TOP, PANEL_W - 20, row_y(#items + 3) - TOP)
	set_color(1, 0.85, 0.3, 1)
	draw_text("ZuliShop", x + 15, TOP + 10, FONTS.MEDIUM)
	for i, item in ipairs(items) do
		if item == chosen then
			set_color(0.3, 0.45, 0.8, 0.8)
			draw_quad(x + 5, row_y(i), PANEL_W - 30, ROW_H - 2)
		end
		set_color(1, 1, 1, 1)
		draw_text(item.name, x + 15, row_y(i) + 5, FONTS.SMALL)
		draw_text(item.price .. " TC", x + PANEL_W - 90, row_y(i) + 5, FONTS.SMALL)
	end
	set_color(chosen and 0.5 or 0.3, chosen and 0.8 or 0.3, 0.3, 0.9)
	draw_quad(x + 5, row_y(#items + 1), PANEL_W - 30, ROW_H - 2)
	set_color(1, 1, 1, 1)
	draw_text(chosen and ("Buy " .. chosen.name) or "Choose an item", x + 15, row_y(#items + 1) + 5, FONTS.SMALL)
	set_color(0.6, 0.2, 0.2, 0.9)
	draw_quad(x + 5, row_y(#items + 2), PANEL_W - 30, ROW_H - 2)
	set_color(1, 1, 1, 1)
	draw_text("Close", x + 15, row_y(#items + 2) + 5, FONTS.SMALL)
end

local function click(button, x, y)
	local i = row_at(x, y)
	if not i then return 0 end
	if i <= #items then
		put_look_back()
		chosen = items[i]
		chosen.try()
		print("ZuliShop: trying " .. chosen.name)
	elseif i == #items + 1 then
		if chosen then open_url(SHOP_PAGE .. chosen.id) end
	else
		close_shop()
	end
	return 1
end

add_hook("play", "zulishop", open_shop)
add_hook("draw2d", "zulishop", draw)
add_hook("mouse_button_down", "zulishop", click)
add_hook("mouse_button_up", "zulishop", function(button, x, y) return row_at(x, y) and 1 or 0 end)
add_hook("leave_game", "zulishop", close_shop)
