// A back-end without "GetRequiredVersion".
namespace Trivet3D
{
	class Root;
}

extern "C" void RegisterPlugin( Trivet3D::Root * )
{
}
