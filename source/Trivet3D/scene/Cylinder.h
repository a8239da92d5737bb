#pragma once

#include "Trivet3D/scene/Mesh.h"

namespace Trivet3D
{
	//! A closed cylinder around the y axis from y = 0 to the height: bottom cap (group 0), side (group 1)
	//! and top cap (group 2).
	/*!
	A negative height turns it downwards, with its faces reversed so that they still face outwards; the
	height is then kept positive. Fewer than 3 faces or a null radius or height build nothing, with a
	warning logged.
	*/
	class Cylinder : public Mesh
	{
	public:
		Cylinder( MeshManager * p_pManager, float p_fHeight, float p_fRadius, uint32_t p_uiNbFaces, Trivet::String const & p_strName );
		Cylinder( Cylinder const & p_other ) = default;
		Cylinder & operator=( Cylinder const & p_other ) = default;
		~Cylinder()override;

		void Modify( float p_fRadius, float p_fHeight, uint32_t p_uiNbFaces );
		void GeneratePoints()override;

		float GetHeight()const { return m_fHeight; }
		float GetRadius()const { return m_fRadius; }
		uint32_t GetNbFaces()const { return m_uiNbFaces; }

	private:
		float m_fHeight;
		float m_fRadius;
		uint32_t m_uiNbFaces;
	};
}
