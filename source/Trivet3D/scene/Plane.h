#pragma once

#include "Trivet3D/scene/Mesh.h"

namespace Trivet3D
{
	//! A grid on y = 0 from the origin to (width, 0, length), facing +y, in one smoothing group.
	/*!
	sx and sz subdivisions give (sx + 2) x (sz + 2) points. The width and the length are taken positive;
	a null one builds nothing, with a warning logged. Texture coordinates repeat along z: column c spans
	v from c to c + 1.
	*/
	class Plane : public Mesh
	{
	public:
		Plane( MeshManager * p_pManager, float p_fWidth, float p_fLength, uint32_t p_uiSubDivisionsZ, uint32_t p_uiSubDivisionsX, Trivet::String const & p_strName );
		Plane( Plane const & p_other ) = default;
		Plane & operator=( Plane const & p_other ) = default;
		~Plane()override;

		void Modify( float p_fWidth, float p_fLength, uint32_t p_uiSubDivisionsX, uint32_t p_uiSubDivisionsZ );
		void GeneratePoints()override;

		float GetLength()const { return m_fLength; }
		float GetWidth()const { return m_fWidth; }
		uint32_t GetSubDivisionsX()const { return m_uiSubDivisionsX; }
		//! The subdivisions along z.
		uint32_t GetSubDivisionsY()const { return m_uiSubDivisionsZ; }

	private:
		float m_fLength;
		float m_fWidth;
		uint32_t m_uiSubDivisionsX;
		uint32_t m_uiSubDivisionsZ;
	};
}
