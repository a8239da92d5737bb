#pragma once

#include "Trivet3D/render_system/BufferDeclaration.h"

namespace Trivet3D
{
	//! The fixed-function client arrays of a vertex declaration, for both kinds of vertex buffer.
	namespace GlClientArrays
	{
		struct Options
		{
			//! The tangent array's extension is there.
			bool m_bTangent;
			//! glActiveTexture and glClientActiveTexture may choose the unit of texture coordinates.
			bool m_bTextureUnits;
			//! Packed colours are read as BGRA (else as their components).
			bool m_bBgraColour;
			//! Without texture units, only coordinates of unit 0 are enabled.
			bool m_bUnitZeroOnly;
		};

		//! Enables and points the arrays of the declaration's elements at p_pBase (an offset into the bound
		//! buffer, or client memory).
		void Enable( BufferDeclaration const & p_declaration, unsigned char const * p_pBase, Options const & p_options );
		//! Disables every client array, texture coordinates of units 0 to 3 included.
		void Disable( bool p_bTangent, bool p_bTextureUnits );
	}
}
