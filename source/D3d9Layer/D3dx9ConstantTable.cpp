/*
 * Translates HLSL or Cg source to GLSL and manages the constants of the result. CompileHlsl()
 * makes one CompiledShader, shared by a code buffer and, if asked for, a constant table. The code
 * buffer carries only a mark and a number, which FindCompiledShader() turns back into the stage
 * through a process-wide registry. Setters of the table find a constant by handle or name and
 * write into the stage's packed block of 32-bit values, raising its version so that a reader can
 * tell when to upload. One mutex guards the registry, another the block and version of each stage.
 */
#include "D3d9Layer/D3dx9ConstantTable.h"

#include "D3d9Layer/D3d9Core.h"

#include "ShaderTranslator/ShaderTranslator.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace Trivet
{
	namespace D3d9
	{
		namespace
		{
			//! What a code buffer holds: a mark and the number of its compiled stage.
			constexpr uint32_t CodeMark[2] = { 0x4c534c48u, 0x39443344u };

			// Maps the numbers in code buffers to stages. The pointers are weak, so an entry does
			// not keep its stage alive; numbers start at 1 and count upwards without reuse.
			struct Registry
			{
				std::mutex m_mutex;
				uint64_t m_next = 1;
				std::map< uint64_t, std::weak_ptr< CompiledShader > > m_shaders;
			};

			Registry & GetRegistry()
			{
				// Made at the first call, which C++ guarantees to happen once even when several
				// threads arrive together.
				static Registry s_registry;
				return s_registry;
			}

			// Stands in for bytecode: four DWORDs that name the stage, while the strong pointer
			// keeps it alive as long as the buffer lives.
			class CodeBuffer : public RefCounted< ID3DXBuffer >
			{
			public:
				explicit CodeBuffer( std::shared_ptr< CompiledShader > p_pShader )
					: m_pShader( std::move( p_pShader ) )
				{
					Registry & l_registry = GetRegistry();
					std::lock_guard< std::mutex > l_lock( l_registry.m_mutex );
					m_id = l_registry.m_next++;
					l_registry.m_shaders[m_id] = m_pShader;
					m_code[0] = CodeMark[0];
					m_code[1] = CodeMark[1];
					// The number is split low half first, so 5 is stored as 5, 0;
					// FindCompiledShader() joins the halves in the same order.
					m_code[2] = DWORD( m_id & 0xFFFFFFFFu );
					m_code[3] = DWORD( m_id >> 32 );
				}

				void * GetBufferPointer()override
				{
					return m_code;
				}

				DWORD GetBufferSize()override
				{
					return DWORD( sizeof( m_code ) );
				}

			private:
				// Removes the entry while m_pShader still holds the stage, since members are
				// destroyed after this body. From then on a copy of the code finds nothing, so a
				// shader must be looked up while its buffer lives.
				~CodeBuffer()override
				{
					Registry & l_registry = GetRegistry();
					std::lock_guard< std::mutex > l_lock( l_registry.m_mutex );
					l_registry.m_shaders.erase( m_id );
				}

			private:
				std::shared_ptr< CompiledShader > m_pShader;
				uint64_t m_id;
				DWORD m_code[4];
			};

			// Reads and writes the constants of a shared stage. The values belong to the stage and
			// not to a device, so the device arguments go unused and whatever shares the stage
			// sees each write.
			class ConstantTable : public RefCounted< ID3DXConstantTable >
			{
			public:
				explicit ConstantTable( std::shared_ptr< CompiledShader > p_pShader )
					: m_pShader( std::move( p_pShader ) )
				{
				}

				HRESULT GetDesc( D3DXCONSTANTTABLE_DESC * p_pDesc )override
				{
					if ( !p_pDesc )
					{
						return D3DERR_INVALIDCALL;
					}
					p_pDesc->Creator = "Trivet3D";
					// Chosen by the stage alone; the profile given to CompileHlsl() plays no part.
					p_pDesc->Version = m_pShader->GetStage() == Shader::eSTAGE::eVERTEX ? 0xFFFE0300u : 0xFFFF0300u;
					p_pDesc->Constants = UINT( m_pShader->GetConstants().size() );
					return D3D_OK;
				}

				D3DXHANDLE GetConstant( D3DXHANDLE p_hParent, UINT p_uiIndex )override
				{
					auto const & l_constants = m_pShader->GetConstants();
					// Constants have no members here, so a parent handle leads to null, as does an
					// index past the end.
					return !p_hParent && p_uiIndex < l_constants.size() ? m_pShader->GetHandle( l_constants[p_uiIndex] ) : nullptr;
				}

				D3DXHANDLE GetConstantByName( D3DXHANDLE p_hParent, LPCSTR p_pName )override
				{
					if ( p_hParent || !p_pName )
					{
						return nullptr;
					}
					ShaderConstant const * l_pConstant = m_pShader->Find( p_pName );
					return l_pConstant ? m_pShader->GetHandle( *l_pConstant ) : nullptr;
				}

				HRESULT GetConstantDesc( D3DXHANDLE p_hConstant, D3DXCONSTANT_DESC * p_pDesc, UINT * p_puiCount )override
				{
					ShaderConstant const * l_pConstant = m_pShader->Find( p_hConstant );
					if ( !l_pConstant || !p_pDesc )
					{
						return D3DERR_INVALIDCALL;
					}
					// Shape and type come from the reflection, the place in registers and block
					// from the ShaderConstant.
					Shader::UniformInfo const & l_info = m_pShader->GetShader().m_arrayUniforms[l_pConstant->m_uiUniform];
					D3DXCONSTANT_DESC & l_desc = *p_pDesc;
					l_desc.Name = m_pShader->GetHandle( *l_pConstant );
					l_desc.RegisterSet = D3DXREGISTER_SET( l_pConstant->m_uiRegisterSet );
					l_desc.RegisterIndex = l_pConstant->m_uiRegister;
					l_desc.RegisterCount = l_pConstant->m_uiRegisterCount;
					l_desc.Rows = l_info.m_uiRows;
					l_desc.Columns = l_info.m_uiColumns;
					l_desc.Elements = l_pConstant->m_uiElements;
					l_desc.StructMembers = 0;
					// Four bytes per value: a float4x4 array of 3 gives 4 * 16 * 3 = 192. A
					// sampler has no values in the block and gives 0.
					l_desc.Bytes = 4 * l_pConstant->m_uiElementValues * l_pConstant->m_uiElements;
					l_desc.DefaultValue = nullptr;
					switch ( l_info.m_eType )
					{
					case Shader::eBASE_TYPE::eSAMPLER:
						l_desc.Class = D3DXPC_OBJECT;
						l_desc.Type = D3DXPT_SAMPLER2D;
						break;
					default:
						// More than one row makes a matrix, one row with several columns a vector,
						// a single value a scalar. Unsigned constants are reported as BOOL, in
						// line with the register set the constructor of CompiledShader gives them.
						l_desc.Class = l_info.m_uiRows > 1 ? ( l_info.m_bRowMajor ? D3DXPC_MATRIX_ROWS : D3DXPC_MATRIX_COLUMNS ) : ( l_info.m_uiColumns > 1 ? D3DXPC_VECTOR : D3DXPC_SCALAR );
						l_desc.Type = l_info.m_eType == Shader::eBASE_TYPE::eINT ? D3DXPT_INT : ( l_info.m_eType == Shader::eBASE_TYPE::eUINT ? D3DXPT_BOOL : D3DXPT_FLOAT );
						break;
					}
					// A handle names exactly one constant, so the count is 1.
					if ( p_puiCount )
					{
						*p_puiCount = 1;
					}
					return D3D_OK;
				}

				HRESULT SetMatrix( IDirect3DDevice9 * p_pDevice, D3DXHANDLE p_hConstant, D3DXMATRIX const * p_pMatrix )override
				{
					return SetMatrixArray( p_pDevice, p_hConstant, p_pMatrix, 1 );
				}

				HRESULT SetMatrixArray( IDirect3DDevice9 *, D3DXHANDLE p_hConstant, D3DXMATRIX const * p_pMatrices, UINT p_uiCount )override
				{
					ShaderConstant const * l_pConstant = m_pShader->Find( p_hConstant );
					if ( !l_pConstant || !p_pMatrices )
					{
						return D3DERR_INVALIDCALL;
					}
					Shader::UniformInfo const & l_info = m_pShader->GetShader().m_arrayUniforms[l_pConstant->m_uiUniform];
					// Matrix i row r is the constant's row r of element i, so that mul( v, M ) is v.M; a vector
					// array takes one row per element.
					UINT l_uiRows = l_info.m_uiRows > 1 ? l_info.m_uiRows : 4u;
					// A vector array uses up four elements per matrix, rounded up: 6 float4
					// elements take 2 matrices. The last two of those 8 rows start at values 24
					// and 28 of 24, and WriteFloats() drops them.
					UINT l_uiMatrices = l_info.m_uiRows > 1 ? std::min( p_uiCount, l_pConstant->m_uiElements ) : std::min( p_uiCount, ( l_pConstant->m_uiElements + 3 ) / 4 );
					UINT l_uiColumns = std::min( l_info.m_uiColumns, 4u );
					UINT l_uiValue = 0;
					for ( UINT l_m = 0; l_m < l_uiMatrices; ++l_m )
					{
						for ( UINT l_r = 0; l_r < std::min( l_uiRows, 4u ); ++l_r )
						{
							m_pShader->WriteFloats( *l_pConstant, l_uiValue, &p_pMatrices[l_m].m[l_r][0], l_uiColumns );
							// Steps by the constant's own width, not by 4: a float4x3 takes three
							// floats of each matrix row and its rows start at values 0, 3, 6 and
							// 9.
							l_uiValue += l_info.m_uiColumns;
						}
					}
					return D3D_OK;
				}

				HRESULT SetInt( IDirect3DDevice9 * p_pDevice, D3DXHANDLE p_hConstant, INT p_iValue )override
				{
					return SetIntArray( p_pDevice, p_hConstant, &p_iValue, 1 );
				}

				HRESULT SetIntArray( IDirect3DDevice9 *, D3DXHANDLE p_hConstant, INT const * p_piValues, UINT p_uiCount )override
				{
					ShaderConstant const * l_pConstant = m_pShader->Find( p_hConstant );
					if ( !l_pConstant || !p_piValues )
					{
						return D3DERR_INVALIDCALL;
					}
					// Values beyond the end of the constant are dropped and the call still
					// succeeds.
					m_pShader->WriteInts( *l_pConstant, 0, p_piValues, p_uiCount );
					return D3D_OK;
				}

				HRESULT SetFloat( IDirect3DDevice9 * p_pDevice, D3DXHANDLE p_hConstant, FLOAT p_fValue )override
				{
					return SetFloatArray( p_pDevice, p_hConstant, &p_fValue, 1 );
				}

				HRESULT SetFloatArray( IDirect3DDevice9 *, D3DXHANDLE p_hConstant, FLOAT const * p_pfValues, UINT p_uiCount )override
				{
					ShaderConstant const * l_pConstant = m_pShader->Find( p_hConstant );
					if ( !l_pConstant || !p_pfValues )
					{
						return D3DERR_INVALIDCALL;
					}
					// The input is packed like the block, without padding to four: a float3 array
					// of 2 takes 6 floats in a row.
					m_pShader->WriteFloats( *l_pConstant, 0, p_pfValues, p_uiCount );
					return D3D_OK;
				}

				HRESULT SetVector( IDirect3DDevice9 * p_pDevice, D3DXHANDLE p_hConstant, D3DXVECTOR4 const * p_pVector )override
				{
					return SetVectorArray( p_pDevice, p_hConstant, p_pVector, 1 );
				}

				HRESULT SetVectorArray( IDirect3DDevice9 *, D3DXHANDLE p_hConstant, D3DXVECTOR4 const * p_pVectors, UINT p_uiCount )override
				{
					ShaderConstant const * l_pConstant = m_pShader->Find( p_hConstant );
					if ( !l_pConstant || !p_pVectors )
					{
						return D3DERR_INVALIDCALL;
					}
					// One vector per register: an element's row (or the whole of a vector or scalar).
					Shader::UniformInfo const & l_info = m_pShader->GetShader().m_arrayUniforms[l_pConstant->m_uiUniform];
					UINT l_uiColumns = std::min( l_info.m_uiColumns, 4u );
					// Surplus vectors are left out. For a float3 array of 2, vector 0 fills values
					// 0 to 2 and vector 1 values 3 to 5; each w is ignored.
					UINT l_uiVectors = std::min( p_uiCount, l_pConstant->m_uiElements * l_info.m_uiRows );
					for ( UINT l_v = 0; l_v < l_uiVectors; ++l_v )
					{
						m_pShader->WriteFloats( *l_pConstant, l_v * l_info.m_uiColumns, &p_pVectors[l_v].x, l_uiColumns );
					}
					return D3D_OK;
				}

			private:
				~ConstantTable()override = default;

			private:
				std::shared_ptr< CompiledShader > m_pShader;
			};

			void SetText( ID3DXBuffer ** p_ppBuffer, std::string const & p_strText )
			{
				// The buffer is optional, and a failure to create it loses only the text. The
				// extra byte holds the terminating zero.
				if ( p_ppBuffer && SUCCEEDED( D3DXCreateBuffer( DWORD( p_strText.size() + 1 ), p_ppBuffer ) ) )
				{
					std::memcpy( ( *p_ppBuffer )->GetBufferPointer(), p_strText.c_str(), p_strText.size() + 1 );
				}
			}
		}

		// Gives each constant its registers and its place in the block. Registers are counted per
		// set and hold up to four values, while the block is packed: a column-major float4x4, a
		// float3 and a float array of 2 take float registers 0, 4 and 5 but start at values 0, 16
		// and 19 of a block of 21.
		CompiledShader::CompiledShader( Shader::eSTAGE p_eStage, Shader::TranslatedShader p_shader )
			: m_eStage( p_eStage )
			, m_shader( std::move( p_shader ) )
			, m_version( 1 )
		{
			// Each register set counts its own registers, in the order the constants come.
			UINT l_registers[3] = { 0, 0, 0 };
			UINT l_uiOffset = 0;
			for ( std::size_t l_i = 0; l_i < m_shader.m_arrayUniforms.size(); ++l_i )
			{
				Shader::UniformInfo const & l_info = m_shader.m_arrayUniforms[l_i];
				ShaderConstant l_constant;
				l_constant.m_uiUniform = l_i;
				// An array size of 0 marks a single value, which counts as one element.
				l_constant.m_uiElements = std::max( 1u, l_info.m_uiArraySize );
				// Samplers take the unit from the translator instead of a running count, and must
				// leave the loop here because l_registers has no entry for their set. Their
				// m_uiElementValues stays 0, so a write to one changes no value.
				if ( l_info.m_eType == Shader::eBASE_TYPE::eSAMPLER )
				{
					l_constant.m_uiRegisterSet = D3DXRS_SAMPLER;
					l_constant.m_uiRegister = UINT( std::max( 0, l_info.m_iUnit ) );
					l_constant.m_uiRegisterCount = l_constant.m_uiElements;
					l_constant.m_uiOffset = l_uiOffset;
					m_constants.push_back( l_constant );
					continue;
				}
				l_constant.m_uiRegisterSet = l_info.m_eType == Shader::eBASE_TYPE::eINT ? D3DXRS_INT4 : ( l_info.m_eType == Shader::eBASE_TYPE::eUINT ? D3DXRS_BOOL : D3DXRS_FLOAT4 );
				// A register holds a vector: one per matrix column (per row when row_major) of each element.
				UINT l_uiPerElement = l_info.m_uiRows > 1 ? ( l_info.m_bRowMajor ? l_info.m_uiRows : l_info.m_uiColumns ) : 1u;
				UINT & l_uiRegister = l_registers[l_constant.m_uiRegisterSet];
				l_constant.m_uiRegister = l_uiRegister;
				l_constant.m_uiRegisterCount = l_uiPerElement * l_constant.m_uiElements;
				l_constant.m_uiElementValues = l_info.m_uiRows * l_info.m_uiColumns;
				l_constant.m_uiOffset = l_uiOffset;
				l_uiRegister += l_constant.m_uiRegisterCount;
				l_uiOffset += l_constant.m_uiElementValues * l_constant.m_uiElements;
				m_constants.push_back( l_constant );
			}
			// All bits zero reads as 0 for ints and bools and as 0.0 for floats, so a constant
			// that was not set is zero.
			m_block.assign( l_uiOffset, 0u );
		}

		// The result points into m_constants, which does not change after construction, and so
		// stays valid as long as the stage.
		ShaderConstant const * CompiledShader::Find( D3DXHANDLE p_hConstant )const
		{
			if ( !p_hConstant )
			{
				return nullptr;
			}
			// Compares addresses first, which is cheap and settles handles from GetHandle(). What
			// fails here is then read as text, so it must point to a null-terminated string.
			for ( ShaderConstant const & l_constant : m_constants )
			{
				if ( GetHandle( l_constant ) == p_hConstant )
				{
					return &l_constant;
				}
			}
			// A name serves as a handle too.
			for ( ShaderConstant const & l_constant : m_constants )
			{
				if ( m_shader.m_arrayUniforms[l_constant.m_uiUniform].m_strName == p_hConstant )
				{
					return &l_constant;
				}
			}
			return nullptr;
		}

		// A handle is the address of the uniform's name inside m_shader; it must not be used after
		// the stage is gone.
		D3DXHANDLE CompiledShader::GetHandle( ShaderConstant const & p_constant )const
		{
			return m_shader.m_arrayUniforms[p_constant.m_uiUniform].m_strName.c_str();
		}

		// p_uiFirst counts from the constant's own first value, not from the start of the block.
		// Input past the constant's last value is dropped, so a write cannot reach its neighbour.
		void CompiledShader::WriteFloats( ShaderConstant const & p_constant, UINT p_uiFirst, float const * p_pValues, UINT p_uiCount )
		{
			Shader::eBASE_TYPE l_eType = m_shader.m_arrayUniforms[p_constant.m_uiUniform].m_eType;
			UINT l_uiTotal = p_constant.m_uiElementValues * p_constant.m_uiElements;
			std::lock_guard< std::mutex > l_lock( m_mutex );
			for ( UINT l_ui = 0; l_ui < p_uiCount && p_uiFirst + l_ui < l_uiTotal; ++l_ui )
			{
				uint32_t & l_slot = m_block[p_constant.m_uiOffset + p_uiFirst + l_ui];
				float l_f = p_pValues[l_ui];
				if ( l_eType == Shader::eBASE_TYPE::eINT )
				{
					// 2147483520 is the largest float below 2^31; converting anything beyond the
					// int range would be undefined. The fraction is cut off, so 2.9 gives 2, and
					// the order of the min() arguments turns NaN into the upper limit.
					int32_t l_i = int32_t( std::max( -2147483648.0f, std::min( 2147483520.0f, l_f ) ) );
					std::memcpy( &l_slot, &l_i, 4 );
				}
				else if ( l_eType == Shader::eBASE_TYPE::eUINT )
				{
					// Any value but zero counts as true, so 0.5 is stored as 1.
					l_slot = l_f != 0.0f ? 1u : 0u;
				}
				else
				{
					std::memcpy( &l_slot, &l_f, 4 );
				}
			}
			// Raised under the same lock as the values, and even when nothing was written, which
			// costs at most a needless upload.
			++m_version;
		}

		// Works as WriteFloats() does, with the same cut-off at the constant's end, but converts
		// from ints.
		void CompiledShader::WriteInts( ShaderConstant const & p_constant, UINT p_uiFirst, INT const * p_pValues, UINT p_uiCount )
		{
			Shader::eBASE_TYPE l_eType = m_shader.m_arrayUniforms[p_constant.m_uiUniform].m_eType;
			UINT l_uiTotal = p_constant.m_uiElementValues * p_constant.m_uiElements;
			std::lock_guard< std::mutex > l_lock( m_mutex );
			for ( UINT l_ui = 0; l_ui < p_uiCount && p_uiFirst + l_ui < l_uiTotal; ++l_ui )
			{
				uint32_t & l_slot = m_block[p_constant.m_uiOffset + p_uiFirst + l_ui];
				int32_t l_i = p_pValues[l_ui];
				if ( l_eType == Shader::eBASE_TYPE::eFLOAT )
				{
					// A float holds whole numbers exactly up to 2^24; 16777217 becomes 16777216.
					float l_f = float( l_i );
					std::memcpy( &l_slot, &l_f, 4 );
				}
				else if ( l_eType == Shader::eBASE_TYPE::eUINT )
				{
					l_slot = l_i != 0 ? 1u : 0u;
				}
				else
				{
					std::memcpy( &l_slot, &l_i, 4 );
				}
			}
			++m_version;
		}

		// The copy is taken under the lock, so it holds no half-done write and can be used without
		// locking.
		std::vector< uint32_t > CompiledShader::GetBlock()const
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			return m_block;
		}

		// Block and version are locked separately. A reader that takes the version first may
		// upload the same values twice; the other way round it could miss a write that falls
		// between the calls.
		uint64_t CompiledShader::GetVersion()const
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			return m_version;
		}

		std::shared_ptr< CompiledShader > FindCompiledShader( DWORD const * p_pFunction )
		{
			// The number is read only after both marks match, so foreign code needs no more than
			// two readable DWORDs.
			if ( !p_pFunction || p_pFunction[0] != CodeMark[0] || p_pFunction[1] != CodeMark[1] )
			{
				return nullptr;
			}
			uint64_t l_id = uint64_t( p_pFunction[2] ) | ( uint64_t( p_pFunction[3] ) << 32 );
			Registry & l_registry = GetRegistry();
			std::lock_guard< std::mutex > l_lock( l_registry.m_mutex );
			auto l_it = l_registry.m_shaders.find( l_id );
			// Null when the buffer was released or the stage no longer exists; otherwise the
			// caller becomes one of its owners.
			return l_it == l_registry.m_shaders.end() ? nullptr : l_it->second.lock();
		}

		// Source, entry name, profile and p_ppShader must not be null; the error buffer and the
		// constant table are optional. On failure neither the shader nor the table pointer is
		// written.
		HRESULT CompileHlsl( LPCSTR p_pSource, UINT p_uiLength, LPCSTR p_pFunctionName, LPCSTR p_pProfile, ID3DXBuffer ** p_ppShader, ID3DXBuffer ** p_ppErrorMsgs, ID3DXConstantTable ** p_ppConstantTable, bool p_bCg )
		{
			std::string l_strProfile = p_pProfile;
			Shader::TranslatorOptions l_options;
			l_options.m_eLanguage = p_bCg ? Shader::eLANGUAGE::eCG : Shader::eLANGUAGE::eHLSL;
			// Only the prefix counts: vs_2_0 and vs_3_0 are compiled alike.
			if ( l_strProfile.rfind( "vs_", 0 ) == 0 )
			{
				l_options.m_eStage = Shader::eSTAGE::eVERTEX;
			}
			else if ( l_strProfile.rfind( "ps_", 0 ) == 0 )
			{
				l_options.m_eStage = Shader::eSTAGE::eFRAGMENT;
			}
			else
			{
				std::string l_strText = "D3DXCompileShader: unknown profile " + l_strProfile;
				LogError( l_strText );
				SetText( p_ppErrorMsgs, l_strText );
				return D3DERR_INVALIDCALL;
			}
			l_options.m_strEntry = p_pFunctionName;
			l_options.m_uiGlslVersion = 450;
			// Each stage becomes a program of its own, so its GLSL must be fit for separable
			// linking.
			l_options.m_bSeparable = true;
			// The device draws with OpenGL's clip control set to Direct3D's depth range.
			l_options.m_bClipSpaceFixup = false;
			// A length of 0 means that the source is null-terminated and is measured here.
			std::string l_strSource( p_pSource, p_uiLength ? std::size_t( p_uiLength ) : std::strlen( p_pSource ) );
			Shader::TranslatedShader l_shader;
			std::string l_strError;
			if ( !Shader::ShaderTranslator::Translate( l_strSource, l_options, l_shader, l_strError ) )
			{
				SetText( p_ppErrorMsgs, std::string( p_pFunctionName ) + " (" + l_strProfile + "): " + l_strError );
				return D3DXERR_INVALIDDATA;
			}
			// Buffer and table each share ownership, so the table can still set constants after
			// the buffer was released.
			auto l_pCompiled = std::make_shared< CompiledShader >( l_options.m_eStage, std::move( l_shader ) );
			*p_ppShader = new CodeBuffer( l_pCompiled );
			if ( p_ppConstantTable )
			{
				*p_ppConstantTable = new ConstantTable( l_pCompiled );
			}
			return D3D_OK;
		}
	}
}
