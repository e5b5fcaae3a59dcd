#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "simulation/physics.h"
#include "simulation/sane_values.h"

// ODE aborts the whole process on a degenerate mass, a zero axis, a body
// joined to itself or a rotation it cannot normalise, whatever handler is
// installed. Mods, replays and server lines can carry any of these, so every
// such value is checked here before it reaches the engine.

int finite3(double x, double y, double z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

static void ode_message_line(const char* kind, int num, const char* msg, va_list ap)
{
    char text[512];
    vsnprintf(text, sizeof text, msg ? msg : "", ap);
    // ODE's texts may hold line breaks; the log keeps one line per failure.
    for (char* c = text; *c; c++) {
        if (*c == '\n' || *c == '\r')
            *c = ' ';
    }
    fprintf(stderr, "ODE %s %d: %s\n", kind, num, text);
}

static void ode_error_handler(int num, const char* msg, va_list ap) { ode_message_line("error", num, msg, ap); }

static void ode_debug_handler(int num, const char* msg, va_list ap) { ode_message_line("debug", num, msg, ap); }

static void ode_info_handler(int num, const char* msg, va_list ap) { ode_message_line("message", num, msg, ap); }

void install_ode_message_handlers()
{
    dSetErrorHandler(&ode_error_handler);
    dSetDebugHandler(&ode_debug_handler);
    dSetMessageHandler(&ode_info_handler);
}

int hinge_set_lo_stop(dJointID hinge, double lo)
{
    if (!hinge)
        return 1;
    if (std::isnan(lo))
        return 2;
    if (lo > dJointGetHingeParam(hinge, dParamHiStop))
        return 2;
    dJointSetHingeParam(hinge, dParamLoStop, lo);
    return 0;
}

int hinge_set_hi_stop(dJointID hinge, double hi)
{
    if (!hinge)
        return 1;
    if (std::isnan(hi))
        return 2;
    if (hi < dJointGetHingeParam(hinge, dParamLoStop))
        return 2;
    dJointSetHingeParam(hinge, dParamHiStop, hi);
    return 0;
}

int hinge_set_axis_checked(dJointID hinge, double x, double y, double z, const char* what)
{
    if (!hinge)
        return 1;
    const double len2 = x * x + y * y + z * z;
    if (!finite3(x, y, z) || !(len2 > 1e-300) || !std::isfinite(len2)) {
        fprintf(stderr, "Unusable axis %g %g %g of %s, using the x axis\n", x, y, z, what ? what : "a hinge");
        dJointSetHingeAxis(hinge, 1.0, 0.0, 0.0);
        return 2;
    }
    dJointSetHingeAxis(hinge, x, y, z);
    return 0;
}

int hinge_set_anchor_checked(dJointID hinge, double x, double y, double z, const char* what)
{
    if (!hinge)
        return 1;
    if (!finite3(x, y, z)) {
        fprintf(stderr, "Unusable anchor of %s, anchor left as it was\n", what ? what : "a hinge");
        return 2;
    }
    dJointSetHingeAnchor(hinge, x, y, z);
    return 0;
}

int joint_attach_checked(dJointID joint, dBodyID b1, dBodyID b2, const char* what)
{
    if (!joint)
        return 1;
    if (b1 && b1 == b2) {
        fprintf(stderr, "%s joins a body to itself, holding it to the world instead\n", what ? what : "A joint");
        dJointAttach(joint, b1, nullptr);
        return 2;
    }
    dJointAttach(joint, b1, b2);
    return 0;
}

int mass_is_usable(const dMass* m)
{
    if (!m)
        return 0;
    if (!std::isfinite(m->mass) || !(m->mass > 0.0))
        return 0;
    for (int i = 0; i < 3; i++) {
        if (!std::isfinite(m->c[i]))
            return 0;
        for (int j = 0; j < 3; j++) {
            if (!std::isfinite(m->I[4 * i + j]))
                return 0;
        }
    }
    // Leading minors of the inertia about the centre of mass, as ODE checks it
    // (its own check would print on failure).
    dMatrix3 chat = {0};
    dMatrix3 I2;
    const double cx = m->c[0], cy = m->c[1], cz = m->c[2];
    chat[1] = -cz;
    chat[2] = cy;
    chat[4] = cz;
    chat[6] = -cx;
    chat[8] = -cy;
    chat[9] = cx;
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            double s = 0.0;
            for (int k = 0; k < 3; k++)
                s += chat[4 * i + k] * chat[4 * k + j];
            I2[4 * i + j] = m->I[4 * i + j] + m->mass * s;
        }
    }
    const dReal* a = m->I;
    for (int pass = 0; pass < 2; pass++) {
        const double m1 = a[0];
        const double m2 = a[0] * a[5] - a[1] * a[4];
        const double m3 = a[0] * (a[5] * a[10] - a[6] * a[9]) - a[1] * (a[4] * a[10] - a[6] * a[8]) +
                          a[2] * (a[4] * a[9] - a[5] * a[8]);
        if (!(m1 > 0.0) || !(m2 > 0.0) || !(m3 > 0.0))
            return 0;
        a = I2;
    }
    // ODE's own test has the last word on borderline cases.
    return dMassCheck(m) ? 1 : 0;
}

static void safe_mass(dMass* m)
{
    dMassSetZero(m);
    dMassSetSphereTotal(m, PHYSICS_SAFE_MASS, 0.1);
}

static int positive_finite(double v) { return std::isfinite(v) && v > 0.0; }

// Sizes a shape needs: a sphere its radius, a box three sides, a capsule its
// radius (the length may be 0).
static int sides_usable(int shape, const double s[3])
{
    switch (shape) {
    case SHAPE_SPHERE:
        return positive_finite(s[0]);
    case SHAPE_BOX:
        return positive_finite(s[0]) && positive_finite(s[1]) && positive_finite(s[2]);
    case SHAPE_CYLINDER:
        return positive_finite(s[0]) && std::isfinite(s[1]) && s[1] >= 0.0;
    default:
        return 0;
    }
}

static void mass_of_shape(dMass* m, int shape, double amount, int is_total, const double s[3])
{
    switch (shape) {
    case SHAPE_SPHERE:
        if (is_total)
            dMassSetSphereTotal(m, amount, s[0]);
        else
            dMassSetSphere(m, amount, s[0]);
        break;
    case SHAPE_BOX:
        if (is_total)
            dMassSetBoxTotal(m, amount, s[0], s[1], s[2]);
        else
            dMassSetBox(m, amount, s[0], s[1], s[2]);
        break;
    default:
        // Direction 2 (y), although the capsule geom's own long axis is z:
        // the fighters and objects were tuned with this inertia.
        if (is_total)
            dMassSetCapsuleTotal(m, amount, 2, s[0], s[1]);
        else
            dMassSetCapsule(m, amount, 2, s[0], s[1]);
        break;
    }
}

static int mass_by_shape(dMass* m, int shape, double amount, int is_total, const double sides[3])
{
    if (!m)
        return 2;
    dMassSetZero(m);
    if (!sides || !positive_finite(amount) || !sides_usable(shape, sides)) {
        safe_mass(m);
        return 2;
    }
    mass_of_shape(m, shape, amount, is_total, sides);
    // The lightest and heaviest bodies the solver still steps beside a fighter.
    double total = m->mass;
    if (sane_fix_d(SANE_MASS, &total, 1) > 0 && std::isfinite(m->mass) && m->mass > 0.0)
        dMassAdjust(m, total);
    if (!mass_is_usable(m)) {
        safe_mass(m);
        return 2;
    }
    return 0;
}

int mass_from_density(dMass* m, int shape, double density, const double sides[3])
{
    return mass_by_shape(m, shape, density, 0, sides);
}

int mass_from_total(dMass* m, int shape, double total, const double sides[3])
{
    return mass_by_shape(m, shape, total, 1, sides);
}

int body_set_mass_checked(dBodyID body, const dMass* m, const char* what)
{
    if (!body)
        return 1;
    if (!mass_is_usable(m)) {
        fprintf(stderr, "Unusable mass of %s, using %g\n", what ? what : "a body", PHYSICS_SAFE_MASS);
        dMass safe;
        safe_mass(&safe);
        dBodySetMass(body, &safe);
        return 2;
    }
    dBodySetMass(body, m);
    return 0;
}

int rotation_from_euler(dMatrix3 r, double a, double b, double c)
{
    if (!finite3(a, b, c)) {
        dRSetIdentity(r);
        return 2;
    }
    dRFromEulerAngles(r, a, b, c);
    return 0;
}
