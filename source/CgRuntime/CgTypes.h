#pragma once

//! The handles of the Cg layer that the engine stores; the engine calls no function of the layer.
/*!
The handles are opaque: only the Cg layer knows what they point to. A profile is an integer code; the
engine starts every stage at the unknown profile and leaves the choice of another to the back-ends.
*/

struct CgContextRecord;
struct CgProgramRecord;
struct CgParameterRecord;

typedef CgContextRecord * CGcontext;
typedef CgProgramRecord * CGprogram;
typedef CgParameterRecord * CGparameter;

//! A fixed underlying type, so that a back-end may store any profile code.
typedef enum : int
{
	CG_PROFILE_UNKNOWN = 6145,
} CGprofile;
