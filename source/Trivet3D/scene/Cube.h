#pragma once

#include "Trivet3D/scene/Mesh.h"

namespace Trivet3D
{
	//! A box centred on the origin, one smoothing group per side.
	/*!
	An odd number of negative dimensions mirrors the box; its sides are then reversed so that they still
	face outwards. A null dimension builds nothing, with a warning logged.
	*/
	class Cube : public Mesh
	{
	public:
		Cube( MeshManager * p_pManager, float p_fWidth, float p_fHeight, float p_fDepth, Trivet::String const & p_strName );
		Cube( Cube const & p_other ) = default;
		Cube & operator=( Cube const & p_other ) = default;
		~Cube()override;

		void Modify( float p_fWidth, float p_fHeight, float p_fDepth );
		void GeneratePoints()override;

		float GetHeight()const { return m_fHeight; }
		float GetWidth()const { return m_fWidth; }
		float GetDepth()const { return m_fDepth; }

	private:
		float m_fHeight;
		float m_fWidth;
		float m_fDepth;
	};
}
