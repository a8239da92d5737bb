#pragma once

#include "Trivet3D/scene/Mesh.h"

namespace Trivet3D
{
	//! A sphere around the origin, its poles on the x axis, in one smoothing group.
	/*!
	A face count n gives n meridians of n / 2 - 1 rings and the two poles. A negative radius is taken
	positive. Fewer than 4 faces (no ring) or a null radius build nothing, with a warning logged.
	*/
	class Sphere : public Mesh
	{
	public:
		Sphere( MeshManager * p_pManager, float p_fRadius, uint32_t p_uiNbFaces, Trivet::String const & p_strName );
		Sphere( Sphere const & p_other ) = default;
		Sphere & operator=( Sphere const & p_other ) = default;
		~Sphere()override;

		void Modify( float p_fRadius, uint32_t p_uiNbFaces );
		void GeneratePoints()override;

		float GetRadius()const { return m_fRadius; }
		uint32_t GetNbFaces()const { return m_uiNbFaces; }

	private:
		float m_fRadius;
		uint32_t m_uiNbFaces;
	};
}
