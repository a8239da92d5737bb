#pragma once

#include "Trivet3D/scene/Mesh.h"

namespace Trivet3D
{
	//! A cone around the y axis: its base circle on y = 0, its apex at the height.
	/*!
	The rim has one point per face; the base (group 0) and the side (group 1) are fans to the base centre
	and to the apex. A negative height turns the cone downwards, with its faces reversed so that they still
	face outwards; the height is then kept positive. Fewer than 3 faces or a null radius or height build
	nothing, with a warning logged.
	*/
	class Cone : public Mesh
	{
	public:
		Cone( MeshManager * p_pManager, float p_fHeight, float p_fRadius, uint32_t p_uiNbFaces, Trivet::String const & p_strName );
		//! Copies the mesh part and the parameters; generates nothing.
		Cone( Cone const & p_other ) = default;
		Cone & operator=( Cone const & p_other ) = default;
		~Cone()override;

		//! Stores the parameters and generates again.
		void Modify( float p_fRadius, float p_fHeight, uint32_t p_uiNbFaces );
		void GeneratePoints()override;

		uint32_t GetNbFaces()const { return m_uiNbFaces; }
		float GetHeight()const { return m_fHeight; }
		float GetRadius()const { return m_fRadius; }

	private:
		uint32_t m_uiNbFaces;
		float m_fHeight;
		float m_fRadius;
	};
}
