#pragma once

#include "Trivet3D/scene/Mesh.h"

namespace Trivet3D
{
	//! A torus around the y axis: a tube of the internal radius whose centre circles at the external radius.
	/*!
	Negative radii are taken positive. Fewer than 3 faces on either circle, or a null radius, build
	nothing, with a warning logged.
	*/
	class Torus : public Mesh
	{
	public:
		Torus( MeshManager * p_pManager, float p_fInternalRadius, float p_fExternalRadius, uint32_t p_uiInternalNbFaces, uint32_t p_uiExternalNbFaces, Trivet::String const & p_strName );
		Torus( Torus const & p_other ) = default;
		Torus & operator=( Torus const & p_other ) = default;
		~Torus()override;

		void Modify( float p_fInternalRadius, float p_fExternalRadius, uint32_t p_uiInternalNbFaces, uint32_t p_uiExternalNbFaces );
		void GeneratePoints()override;

		float GetInternalRadius()const { return m_fInternalRadius; }
		float GetExternalRadius()const { return m_fExternalRadius; }
		uint32_t GetInternalNbFaces()const { return m_uiInternalNbFaces; }
		uint32_t GetExternalNbFaces()const { return m_uiExternalNbFaces; }

	private:
		float m_fInternalRadius;
		float m_fExternalRadius;
		uint32_t m_uiInternalNbFaces;
		uint32_t m_uiExternalNbFaces;
	};
}
