/*
 * Rebuilds the fighter body and joint tables from the built-in templates at new proportions,
 * prints tables as mod statements, and names motor states and parts. build_body_tables copies the
 * templates, then scales the joints and then the bodies. Both passes take the same shoulder x
 * offsets, so the arm rows keep their attachment while sz stretches the arm outward from the
 * shoulder.
 */
#include <cmath>
#include <cstdio>
#include <cstring>

#include "simulation/physics.h"

// Fighter tables at other proportions. The arithmetic stays in single
// precision, as the tables are floats and every client must get the same rows.

static float shoulder_scaled(float x, float shoulder, float sz) { return shoulder + sz * ((x - 1.0f) - shoulder); }

static void scale_joints(JointDef* joints, float sx, float sy, float sz, float rx, float lx)
{
    // Joint spheres grow with the square root of the width, so sx 4 doubles each radius.
    const float radius_scale = std::sqrt(sx);
    for (int j = 0; j < NUM_JOINTS; j++) {
        float* pos = joints[j].pos;
        float x = pos[0] - 1.0f;
        if (j == JOINT_R_ELBOW || j == JOINT_R_WRIST)
            x = shoulder_scaled(pos[0], rx, sz);
        if (j == JOINT_L_ELBOW || j == JOINT_L_WRIST)
            x = shoulder_scaled(pos[0], lx, sz);
        const float y = sy * (pos[1] - 1.0f);
        // The neck keeps its distance to the head.
        const float z = j == JOINT_NECK ? sz * (pos[2] - 0.1f) - 0.05f : sz * pos[2] - 0.05f;
        pos[0] = x + 1.0f;
        pos[1] = y;
        pos[2] = z;
        joints[j].radius *= radius_scale;
    }
}

static void scale_bodies(BodyDef* bodies, float sx, float sy, float sz, float rx, float lx)
{
    for (int i = 0; i < NUM_BODIES; i++) {
        BodyDef* row = &bodies[i];
        const float a = row->sides[0], b = row->sides[1], c = row->sides[2];
        const float px = row->pos[0], pz = row->pos[2];
        float x = px - 1.0f, z = sz * pz - 0.05f;
        // The head keeps all three sides, since its case below also restores a and c.
        float na = sx * a, nb = i == BODY_HEAD ? b : sy * b, nc = sz * c;
        switch (i) {
        case BODY_HEAD:
            z = sz * (pz - 0.08f) - 0.05f;
            na = a;
            nc = c;
            break;
        case BODY_R_BICEPS:
        case BODY_R_TRICEPS:
        case BODY_L_BICEPS:
        case BODY_L_TRICEPS:
            // Right-arm rows take rx, and the others take lx. This works only while the left
            // biceps and triceps are numbered after BODY_R_TRICEPS.
            x = shoulder_scaled(px, i <= BODY_R_TRICEPS ? rx : lx, sz);
            na = sz * a;
            nc = sx * c;
            break;
        case BODY_R_HAND:
            x = shoulder_scaled(px, rx, sz) + 0.05f;
            na = a;
            nc = sx * c;
            break;
        case BODY_L_HAND:
            x = shoulder_scaled(px, lx, sz) - 0.05f;
            na = a;
            nc = sx * c;
            break;
        case BODY_R_FOOT:
        case BODY_L_FOOT:
            // The soles stay on the floor whatever the height.
            z = pz - 0.05f;
            nc = sx * c;
            break;
        default:
            break;
        }
        // This runs after the switch, so on capsule rows it overrides the head and arm size
        // choices.
        if (row->shape == SHAPE_CYLINDER) {
            // Keep the capsule's overall length in step with sz, caps included.
            na = sx * a;
            // Here sides[0] is the radius and sides[1] the length between caps. With a 0.1, b 0.4,
            // sx 1 and sz 1.5, the length is 1.5 * 0.6 - 0.2 = 0.7. Wide radii at short heights
            // can go negative (a 0.2, b 0.1, sx 2, sz 0.5 gives -0.55), hence the 0.01 floor.
            nb = sz * (b + 2.0f * a) - 2.0f * sx * a;
            if (nb < 0.01f)
                nb = 0.01f;
        }
        row->pos[0] = x + 1.0f;
        row->pos[1] = sy * (row->pos[1] - 1.0f);
        row->pos[2] = z;
        row->sides[0] = na;
        row->sides[1] = nb;
        row->sides[2] = nc;
    }
}

int build_body_tables(BodyDef* bodies, JointDef* joints, float sx, float sy, float sz)
{
    if (!bodies || !joints)
        return 2;
    if (!(std::isfinite(sx) && std::isfinite(sy) && std::isfinite(sz)) || !(sx > 0.0f) || !(sy > 0.0f) ||
        !(sz > 0.0f)) {
        fprintf(stderr, "Refused body proportions %g %g %g\n", (double)sx, (double)sy, (double)sz);
        return 2;
    }
    // Starting again from the templates means repeated calls never compound an earlier scaling.
    memcpy(bodies, default_bodies, NUM_BODIES * sizeof *bodies);
    memcpy(joints, default_joints, NUM_JOINTS * sizeof *joints);
    // The offsets are read from the templates, because scale_joints overwrites the shoulder rows
    // before scale_bodies needs them.
    const float rx = default_joints[JOINT_R_SHOULDER].pos[0] - 1.0f;
    const float lx = default_joints[JOINT_L_SHOULDER].pos[0] - 1.0f;
    scale_joints(joints, sx, sy, sz, rx, lx);
    scale_bodies(bodies, sx, sy, sz, rx, lx);
    return 0;
}

void print_body_tables(const BodyDef* bodies, const JointDef* joints)
{
    if (!bodies || !joints)
        return;
    for (int i = 0; i < NUM_BODIES; i++) {
        const BodyDef* r = &bodies[i];
        // Rows without a name of their own print the template's name for that index.
        printf("body %s\n", r->name ? r->name : default_bodies[i].name);
        printf("sides %.2f %.2f %.2f\n", (double)r->sides[0], (double)r->sides[1], (double)r->sides[2]);
        printf("pos %.2f %.2f %.2f\n", (double)r->pos[0], (double)r->pos[1], (double)r->pos[2]);
    }
    for (int j = 0; j < NUM_JOINTS; j++) {
        const JointDef* r = &joints[j];
        printf("joint %s\n", r->name ? r->name : default_joints[j].name);
        printf("pos %.2f %.2f %.2f\n", (double)(r->pos[0] - 1.0f), (double)r->pos[1], (double)r->pos[2]);
    }
}

const char* motor_state_name(int state)
{
    static const char* const names[] = {"MOTOR_NONE", "MOTOR_FWD", "MOTOR_BACK", "MOTOR_HOLD", "MOTOR_RELAX"};
    if (state < MOTOR_NONE || state > MOTOR_RELAX)
        return "NO_SUCH_MOTOR_STATE";
    return names[state];
}

const char* part_name(int part)
{
    if (part == -1)
        return "GROUND";
    if (part >= 0 && part < NUM_BODIES)
        return body_enum_name(part);
    // Part numbers list the bodies first, then the joints, so part NUM_BODIES is joint 0.
    if (part >= NUM_BODIES && part < NUM_PARTS)
        return joint_enum_name(part - NUM_BODIES);
    return "NONE";
}
